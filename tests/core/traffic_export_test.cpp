// A large log's export: made on a helper thread while the calling thread
// writes, it must give the very bytes the encoder gives event by event, in
// whole pieces, and stop (without hanging) at the first failed or throwing
// write; two exports at once must not share the helper.
#include <doctest/doctest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "capture/traffic_encoder.h"
#include "protocol/frames.h"

namespace {

// Enough events that the export takes its helper thread, of every route.
std::vector<TrafficEvent> LargeLog()
{
    std::vector<TrafficEvent> events;
    const std::string frame = BuildSerialFrame({0x20, 0x00, 0x45, 0x05});
    for (std::size_t i = 0; i < 20000; ++i) {
        TrafficEvent event;
        event.time = std::chrono::system_clock::time_point(std::chrono::microseconds(1797400000000000 + 1377 * i));
        switch (i % 4) {
        case 0:
            event.route = CommandRoute::Gateway;
            event.bytes = {0xFC, 0x02, static_cast<std::uint8_t>(i % 7)};
            break;
        case 1:
            event.route = CommandRoute::Envelope;
            event.bytes = BuildCanEnvelope({0x10, 0x40, 0x03, static_cast<std::uint8_t>(i)});
            break;
        case 2:
            event.kind = TrafficKind::Received;
            event.route = CommandRoute::Gateway;
            event.bytes = {0x4F, 0x4B, static_cast<std::uint8_t>(i)};
            break;
        default:
            event.route = CommandRoute::Serial;
            event.peer.com = 3;
            event.bytes.assign(frame.begin(), frame.end());
            event.written = frame.size();
            break;
        }
        if (event.route != CommandRoute::Serial) {
            event.peer.address = 0xC0A80008 + static_cast<std::uint32_t>(i % 5);
            event.peer.port = 8000;
            event.local = {0xC0A80001, 6500};
        }
        event.length = event.bytes.size();
        event.command = CarriedBy(event.kind, event.route, event.bytes);  // as the link that made it reads it
        events.push_back(std::move(event));
    }
    return events;
}

std::string EventByEvent(const std::vector<TrafficEvent>& events, TrafficFileFormat format)
{
    const auto encoder = MakeTrafficEncoder(format);
    std::string bytes;
    encoder->Begin(bytes);
    for (const TrafficEvent& event : events)
        encoder->Add(event, bytes);
    return bytes;
}

}  // namespace

TEST_CASE("a large export is the encoder's bytes, in whole 64 KiB pieces")
{
    const std::vector<TrafficEvent> events = LargeLog();
    for (const TrafficFileFormat format : {TrafficFileFormat::Pcapng, TrafficFileFormat::Candump, TrafficFileFormat::Tsv}) {
        CAPTURE(static_cast<int>(format));
        std::string written;
        std::vector<std::size_t> pieces;
        REQUIRE(EncodeTrafficFile(events, format, [&](std::string_view piece) {
            written += piece;
            pieces.push_back(piece.size());
            return true;
        }));
        CHECK(written == EventByEvent(events, format));
        REQUIRE(pieces.size() > 1);
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
            CHECK(pieces[i] == 64 * 1024);
    }
}

TEST_CASE("a large export stops at the first failed or throwing write")
{
    const std::vector<TrafficEvent> events = LargeLog();
    int calls = 0;
    CHECK_FALSE(EncodeTrafficFile(events, TrafficFileFormat::Pcapng, [&](std::string_view) { return ++calls < 3; }));
    CHECK(calls == 3);

    calls = 0;
    CHECK_THROWS_AS(EncodeTrafficFile(events, TrafficFileFormat::Pcapng,
                                      [&](std::string_view) -> bool {
                                          if (++calls == 2)
                                              throw std::runtime_error("disk gone");
                                          return true;
                                      }),
                    std::runtime_error);
    CHECK(calls == 2);

    // The thread that made those files is free again for the next one.
    std::string written;
    REQUIRE(EncodeTrafficFile(events, TrafficFileFormat::Candump, [&](std::string_view piece) {
        written += piece;
        return true;
    }));
    CHECK(written == EventByEvent(events, TrafficFileFormat::Candump));
}

TEST_CASE("two exports at once are each whole")
{
    const std::vector<TrafficEvent> events = LargeLog();
    // The first export waits in its first write until the second has ended,
    // so that the second runs while the first holds the making thread.
    std::promise<void> secondDone;
    std::string first;
    std::thread firstExport([&] {
        std::shared_future<void> done = secondDone.get_future().share();
        EncodeTrafficFile(events, TrafficFileFormat::Pcapng, [&](std::string_view piece) {
            if (first.empty())
                done.wait();
            first += piece;
            return true;
        });
    });
    std::string second;
    const bool secondWritten = EncodeTrafficFile(events, TrafficFileFormat::Candump, [&](std::string_view piece) {
        second += piece;
        return true;
    });
    secondDone.set_value();
    firstExport.join();
    CHECK(secondWritten);
    CHECK(second == EventByEvent(events, TrafficFileFormat::Candump));
    CHECK(first == EventByEvent(events, TrafficFileFormat::Pcapng));
}
