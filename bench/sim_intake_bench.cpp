// How much morvane-sim takes in from one sender on loopback while it plays
// 1,000 gateways (and 10,000, to show its memory flat in their number),
// against a bare receive loop on one socket. Each iteration sends a burst
// and waits until every datagram of it was taken: the simulator prints a
// line for each, the bare loop counts.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "bench/ratio_reporter.h"

namespace {

constexpr int kBurst = 256;
// A field device's channel setting in the CAN envelope: read, kept and printed.
const unsigned char kDatagram[] = {0x00, 0x00, 0x06, 0x14, 0x04, 0x20, 0x00, 0x45, 0x05};
const char* g_simPath = "morvane-sim";

in_addr Gateway(int index)
{
    // 127.0.1.1 onwards, leaving out addresses ending in 0, as the simulator's range does.
    const std::uint32_t base = (127u << 24) | (1u << 8);
    std::uint32_t address = base + static_cast<std::uint32_t>(index) + static_cast<std::uint32_t>(index / 255) + 1;
    in_addr a{};
    a.s_addr = htonl(address);
    return a;
}

std::string Dotted(in_addr a)
{
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

// Sends bursts to the gateways in turn, each burst once `taken` has counted the last.
void SendBursts(benchmark::State& state, int gateways, const std::atomic<long>& taken)
{
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    long sent = 0;
    int next = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(8000);
            to.sin_addr = Gateway(next);
            next = (next + 1) % gateways;
            sendto(sender, kDatagram, sizeof kDatagram, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
        sent += kBurst;
        while (taken.load(std::memory_order_acquire) < sent)
            std::this_thread::yield();
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
    close(sender);
}

void BM_BareReceiveLoop(benchmark::State& state)
{
    const int receiver = socket(AF_INET, SOCK_DGRAM, 0);
    const int size = 8 * 1024 * 1024;
    setsockopt(receiver, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(8000);
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(receiver, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        state.SkipWithError("port 8000 is taken");
        return;
    }
    std::atomic<long> taken{0};
    std::thread loop([&] {
        unsigned char buffer[2048];
        while (recv(receiver, buffer, sizeof buffer, 0) > 0)
            taken.fetch_add(1, std::memory_order_release);
    });
    SendBursts(state, 1000, taken);
    shutdown(receiver, SHUT_RDWR);
    loop.join();
    close(receiver);
}

void BM_SimIntake(benchmark::State& state)
{
    const int gateways = static_cast<int>(state.range(0));
    const std::string range = Dotted(Gateway(0)) + "-" + Dotted(Gateway(gateways - 1));
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return state.SkipWithError("no pipe");
    const pid_t sim = fork();
    if (sim == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        execl(g_simPath, g_simPath, "--gateway", range.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    // Ready once it says so on standard error.
    std::string said;
    char chunk[512];
    while (said.find("ready") == std::string::npos) {
        const ssize_t got = read(err[0], chunk, sizeof chunk);
        if (got <= 0) {
            waitpid(sim, nullptr, 0);
            return state.SkipWithError(("morvane-sim did not start: " + said).c_str());
        }
        said.append(chunk, static_cast<std::size_t>(got));
    }
    std::atomic<long> taken{0};
    std::thread lines([&] {
        char buffer[65536];
        ssize_t got;
        while ((got = read(out[0], buffer, sizeof buffer)) > 0)
            for (ssize_t i = 0; i < got; ++i)
                if (buffer[i] == '\n')
                    taken.fetch_add(1, std::memory_order_release);
    });
    SendBursts(state, gateways, taken);
    // Its resident memory after the run: flat in the number of gateways.
    std::ifstream status("/proc/" + std::to_string(sim) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            state.counters["rss_kB"] = std::stod(line.substr(6));
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    lines.join();
    close(out[0]);
    close(err[0]);
}

BENCHMARK(BM_BareReceiveLoop)->UseRealTime()->MinTime(0.3)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SimIntake)->Arg(1000)->Arg(10000)->UseRealTime()->MinTime(0.3)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

// Usage: bench_sim_intake MORVANE_SIM [benchmark options]
int main(int argc, char* argv[])
{
    if (argc > 1 && argv[1][0] != '-') {
        g_simPath = argv[1];
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    signal(SIGPIPE, SIG_IGN);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_SimIntake/1000/min_time:0.300/repeats:9/real_time_median",
                             "BM_BareReceiveLoop/min_time:0.300/repeats:9/real_time_median", true, 0.8}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
