// Exporting a full traffic log (100,000 events, a session's mix of gateway
// commands, CAN envelopes, arrivals and serial frames) as a pcapng capture
// and as a candump log, against writing the same bytes with plain buffered
// writes (the floor, measured in the same run).
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "capture/traffic_encoder.h"
#include "protocol/frames.h"

namespace {

constexpr std::size_t kEvents = 100000;
// A file for each format: a benchmark that truncates the other format's
// larger file would time that, too.
const char* PathFor(TrafficFileFormat format)
{
    return format == TrafficFileFormat::Pcapng ? "/tmp/morvane-capture-bench.pcapng" : "/tmp/morvane-capture-bench.log";
}

TrafficEvent Event(TrafficKind kind, std::optional<CommandRoute> route, std::vector<std::uint8_t> bytes, std::uint32_t peer = 0xC0A80008)
{
    TrafficEvent event;
    event.kind = kind;
    event.route = route;
    event.length = bytes.size();
    event.bytes = std::move(bytes);
    event.command = CarriedBy(kind, route, event.bytes);  // as the link that made it reads it
    if (route == CommandRoute::Serial) {
        event.peer = {0, 0, 3, "/dev/ttyUSB0"};
        event.written = event.length;
    } else {
        event.peer = {peer, 8000, 0, {}};
        event.local = {0xC0A80001, 6500};
    }
    return event;
}

std::vector<std::uint8_t> Frame(const std::vector<std::uint8_t>& command)
{
    const std::string frame = BuildSerialFrame(command);
    return {frame.begin(), frame.end()};
}

// A commissioning session: each gateway's rate (twice, as the window sends
// it), commands to its field devices, their replies, a cable-wired device.
std::vector<TrafficEvent> Session()
{
    using K = TrafficKind;
    using R = CommandRoute;  // an arrival: Received on the gateway route
    std::vector<TrafficEvent> mix{
        Event(K::Sent, R::Gateway, {0xFC, 0x02, 0x06}),
        Event(K::Sent, R::Gateway, {0xFC, 0x02, 0x06}),
        Event(K::Sent, R::Envelope, BuildCanEnvelope({0x20, 0x00, 0x45, 0x05})),
        Event(K::Sent, R::Envelope, BuildCanEnvelope({0x10, 0x40, 0x03, 0xE8})),
        Event(K::Sent, R::Envelope, BuildCanEnvelope({0x20, 0x10, 'H', 'E', 'L', 'L', 'O'})),
        Event(K::Received, R::Gateway, {0x4F, 0x4B, 0x00, 0x01}),
        Event(K::Sent, R::Serial, Frame({0x20, 0x00, 0x45, 0x05})),
        Event(K::Sent, R::Serial, Frame({0x80, 0x05})),
    };
    std::vector<TrafficEvent> events;
    events.reserve(kEvents);
    auto time = std::chrono::system_clock::time_point(std::chrono::seconds(1797400000));
    for (std::size_t i = 0; i < kEvents; ++i) {
        TrafficEvent event = mix[i % mix.size()];
        // Many gateways, each its own address; arrivals of varying bytes.
        event.peer.address += static_cast<std::uint32_t>((i / mix.size()) % 200);
        if (event.kind == K::Received) {
            std::vector<std::uint8_t> bytes(event.bytes.begin(), event.bytes.end());
            bytes[3] = static_cast<std::uint8_t>(i);
            event.bytes = std::move(bytes);
        }
        time += std::chrono::microseconds(1377);
        event.time = time;
        events.push_back(std::move(event));
    }
    return events;
}

const std::vector<TrafficEvent>& Events()
{
    static const std::vector<TrafficEvent> events = Session();
    return events;
}

void Export(benchmark::State& state, TrafficFileFormat format)
{
    for (auto _ : state) {
        std::FILE* file = std::fopen(PathFor(format), "wb");
        EncodeTrafficFile(Events(), format, [&](std::string_view piece) {
            return std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
        });
        std::fclose(file);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEvents));
}

// The same bytes, made before the clock starts, written with plain buffered writes.
void PlainWrite(benchmark::State& state, TrafficFileFormat format)
{
    std::string bytes;
    EncodeTrafficFile(Events(), format, [&](std::string_view piece) {
        bytes += piece;
        return true;
    });
    for (auto _ : state) {
        std::FILE* file = std::fopen(PathFor(format), "wb");
        for (std::size_t at = 0; at < bytes.size(); at += 64 * 1024)
            std::fwrite(bytes.data() + at, 1, std::min<std::size_t>(64 * 1024, bytes.size() - at), file);
        std::fclose(file);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kEvents));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_ExportPcapng(benchmark::State& state) { Export(state, TrafficFileFormat::Pcapng); }
void BM_PlainWritePcapngBytes(benchmark::State& state) { PlainWrite(state, TrafficFileFormat::Pcapng); }
void BM_ExportCandump(benchmark::State& state) { Export(state, TrafficFileFormat::Candump); }
void BM_PlainWriteCandumpBytes(benchmark::State& state) { PlainWrite(state, TrafficFileFormat::Candump); }

BENCHMARK(BM_PlainWritePcapngBytes)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportPcapng)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainWriteCandumpBytes)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportCandump)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char* argv[])
{
    const int status = RunBenchmarksWithRatios(
        argc, argv,
        {{"BM_ExportPcapng/repeats:9_median", "BM_PlainWritePcapngBytes/repeats:9_median", false, 1.5},
         {"BM_ExportCandump/repeats:9_median", "BM_PlainWriteCandumpBytes/repeats:9_median", false, 1.5}});
    unlink(PathFor(TrafficFileFormat::Pcapng));
    unlink(PathFor(TrafficFileFormat::Candump));
    return status;
}
