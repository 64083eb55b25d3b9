// The queue between the window and the recording's writer thread: every
// event comes out whole and in order, across block boundaries and while both
// threads run, and the bounds refuse without losing what waits.
#include <doctest/doctest.h>

#include <string>
#include <thread>
#include <vector>

#include "capture/event_queue.h"

namespace {

// An event whose every field says its place, of a size that varies with it:
// from nothing to a datagram larger than a block's usual share.
struct Made {
    std::string device;
    std::string note;
    std::vector<std::uint8_t> bytes;
    TrafficReport report;
};

Made MakeEvent(std::uint32_t i, std::size_t bytes)
{
    Made made;
    made.device = i % 3 == 0 ? "/dev/ttyUSB" + std::to_string(i) : std::string();
    made.note = i % 5 == 0 ? "note " + std::to_string(i) : std::string();
    made.bytes.resize(bytes);
    for (std::size_t k = 0; k < bytes; ++k)
        made.bytes[k] = static_cast<std::uint8_t>(i + k);
    made.report = TrafficReport{.time = std::chrono::system_clock::time_point(std::chrono::microseconds(i)),
                                .kind = static_cast<TrafficKind>(i % 4),
                                .route = i % 4 == 0 ? std::nullopt : std::optional(static_cast<CommandRoute>(i % 4 - 1)),
                                .address = i,
                                .port = static_cast<std::uint16_t>(i),
                                .com = static_cast<int>(i % 9),
                                .device = made.device,
                                .local = {~i, static_cast<std::uint16_t>(i + 1)},
                                .bytes = made.bytes,
                                .written = i / 2,
                                .note = made.note};
    // What the event carried goes across as it came, whatever it holds.
    made.report.command.kind = static_cast<CarriedCommand::Kind>(i % 4);
    made.report.command.count = static_cast<std::uint16_t>(i % 9);
    made.report.command.identifier = i;
    made.report.command.data[i % 8] = static_cast<std::uint8_t>(i);
    return made;
}

std::size_t SizeOf(std::uint32_t i) { return i % 97 == 0 ? 65507 : (i * 37) % 1500; }

void CheckIs(const TrafficEvent& event, std::uint32_t i)
{
    const Made made = MakeEvent(i, SizeOf(i));
    const TrafficEvent expected = EventOf(made.report);
    REQUIRE(event.time == expected.time);
    REQUIRE(event.kind == expected.kind);
    REQUIRE(event.route == expected.route);
    REQUIRE(event.peer.address == expected.peer.address);
    REQUIRE(event.peer.port == expected.peer.port);
    REQUIRE(event.peer.com == expected.peer.com);
    REQUIRE(event.peer.device == expected.peer.device);
    REQUIRE(event.local.address == expected.local.address);
    REQUIRE(event.local.port == expected.local.port);
    REQUIRE(event.length == expected.length);
    REQUIRE(event.command == expected.command);
    REQUIRE(event.written == expected.written);
    REQUIRE(event.note == expected.note);
    REQUIRE(event.bytes == expected.bytes);
}

}  // namespace

TEST_CASE("events come out whole and in order while both sides run")
{
    constexpr std::uint32_t kEvents = 60000;  // some 45 MB: many blocks, each reused
    EventQueue queue;
    std::thread sender([&queue] {
        for (std::uint32_t i = 0; i < kEvents; ++i) {
            const Made made = MakeEvent(i, SizeOf(i));
            while (!queue.Push(made.report))
                std::this_thread::yield();  // not reached with the usual bounds
        }
    });
    TrafficEvent event;
    for (std::uint32_t i = 0; i < kEvents;) {
        if (!queue.Pop(event)) {
            std::this_thread::yield();
            continue;
        }
        CheckIs(event, i++);
    }
    sender.join();
    CHECK(queue.Empty());
    CHECK(!queue.Pop(event));
}

TEST_CASE("an event larger than a block, and one of nothing")
{
    EventQueue queue;
    const Made nothing = MakeEvent(1, 0);
    const Made large = MakeEvent(2, 3 * 1024 * 1024);
    REQUIRE(queue.Push(nothing.report));
    REQUIRE(queue.Push(large.report));
    REQUIRE(queue.Push(nothing.report));
    TrafficEvent event;
    for (const Made* made : {&nothing, &large, &nothing}) {
        REQUIRE(queue.Pop(event));
        CHECK(event.bytes == made->bytes);
        CHECK(event.time == made->report.time);
    }
    CHECK(!queue.Pop(event));
}

TEST_CASE("the bounds refuse the event that would pass them and keep what waits")
{
    struct Case {
        const char* name;
        std::uint64_t mostEvents;
        std::uint64_t mostBytes;
        std::size_t eventBytes;
        int accepted;
    };
    const Case cases[] = {
        {"by count", 3, 1 << 20, 10, 3},
        {"by bytes", 1000, 5000, 1400, 3},  // each event: its bytes and a head of some tens of bytes
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        EventQueue queue(c.mostEvents, c.mostBytes);
        const Made made = MakeEvent(7, c.eventBytes);
        int accepted = 0;
        while (accepted < 10 && queue.Push(made.report))
            ++accepted;
        CHECK(accepted == c.accepted);
        TrafficEvent event;
        REQUIRE(queue.Pop(event));  // one leaves: one more fits
        CHECK(event.bytes == made.bytes);
        CHECK(queue.Push(made.report));
        CHECK(!queue.Push(made.report));
        for (int i = 0; i < c.accepted; ++i)
            REQUIRE(queue.Pop(event));
        CHECK(!queue.Pop(event));
    }
}
