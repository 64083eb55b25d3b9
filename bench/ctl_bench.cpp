// morvanectl against its floors, each started as a process, alternately,
// medians of the ratios within a round, all of them copies written whole as a
// package installs them (the send also as linked, for comparison):
//   send: process start to the datagram at the peer, against a program that
//         only opens a UDP socket, binds 6500 and sends the same bytes;
//   apply: a five-step set to 1,000 gateways (addresses on one interface of
//         the namespace), start to exit, against a plain loop of the same
//         sendto calls; and its peak memory for 1,000 and 10,000 gateways.
// Usage (inside in_netns.sh): bench_ctl <morvanectl> <dir-of-floors> [rounds]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/ctl_bench_set.h"

namespace {

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

pid_t Start(const std::vector<std::string>& arguments)
{
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

struct Outcome {
    double ms = 0;
    double peakKb = 0;
    bool ok = false;
};

Outcome Finish(pid_t child, long long started)
{
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return {static_cast<double>(MonotonicNs() - started) / 1e6, static_cast<double>(usage.ru_maxrss),
            WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// Start to the first datagram at the peer.
Outcome TimeToDatagram(int peer, const std::vector<std::string>& arguments)
{
    const long long started = MonotonicNs();
    const pid_t child = Start(arguments);
    pollfd ready{peer, POLLIN, 0};
    const bool arrived = poll(&ready, 1, 2000) == 1;
    const long long at = MonotonicNs();
    char buffer[512];
    while (recv(peer, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
    Outcome outcome = Finish(child, started);
    outcome.ms = static_cast<double>(at - started) / 1e6;
    outcome.ok = outcome.ok && arrived;
    return outcome;
}

Outcome TimeToExit(const std::vector<std::string>& arguments)
{
    const long long started = MonotonicNs();
    return Finish(Start(arguments), started);
}

double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

void Report(const char* what, const std::vector<double>& figures, const std::vector<double>& floors, const char* unit,
            double aim)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < figures.size(); ++i)
        ratios.push_back(figures[i] / floors[i]);
    const double ratio = Quantile(ratios, 0.5);
    std::printf("%s: median %.2f %s, floor median %.2f %s, median ratio within a round %.3f (aim <= %.2f) %s"
                " [quartiles of the ratio %.3f, %.3f]\n",
                what, Quantile(figures, 0.5), unit, Quantile(floors, 0.5), unit, ratio, aim,
                ratio <= aim ? "met" : "NOT MET", Quantile(ratios, 0.25), Quantile(ratios, 0.75));
}

void WriteList(const std::string& path, int gateways)
{
    std::ofstream list(path);
    list << "target,count\n";
    for (int i = 0; i < gateways; ++i)
        list << BenchDottedAddress(i) << "," << i % 256 << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string ctl = argv[1];
    const std::string dir = argv[2];
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 21;
    constexpr int kGateways = 1000;
    constexpr int kManyGateways = 10000;

    // The gateways' addresses on the loopback interface of this namespace.
    char work[] = "/tmp/morvane-ctl-bench-XXXXXX";
    if (mkdtemp(work) == nullptr)
        return 1;
    const std::string base = work;
    {
        std::ofstream batch(base + "/addresses");
        for (int i = 0; i < kManyGateways; ++i)
            batch << "addr add " << BenchDottedAddress(i) << "/32 dev lo\n";
    }
    if (std::system(("ip -batch " + base + "/addresses").c_str()) != 0)
        return 1;
    std::ofstream(base + "/set.toml") << kBenchSet;
    WriteList(base + "/devices.csv", kGateways);
    WriteList(base + "/many.csv", kManyGateways);

    // The gateway of the send figure at 192.168.0.8:8000, and a sink on port 8000 of every
    // other address: the apply figure's datagrams are taken (or dropped when it is full)
    // rather than answered by rate-limited port-unreachable messages, whose cost would
    // depend on what the run before left of the limit.
    const int reuse = 1;
    const int peer = socket(AF_INET, SOCK_DGRAM, 0);
    setsockopt(peer, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in gateway{};
    gateway.sin_family = AF_INET;
    gateway.sin_port = htons(8000);
    inet_pton(AF_INET, "192.168.0.8", &gateway.sin_addr);
    if (bind(peer, reinterpret_cast<const sockaddr*>(&gateway), sizeof gateway) != 0)
        return 1;
    const int sink = socket(AF_INET, SOCK_DGRAM, 0);
    setsockopt(sink, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in everywhere{};
    everywhere.sin_family = AF_INET;
    everywhere.sin_port = htons(8000);
    if (bind(sink, reinterpret_cast<const sockaddr*>(&everywhere), sizeof everywhere) != 0)
        return 1;

    // Each program as it is installed: a package writes a file whole, front to
    // back, while a linker writes its output in pieces, and a freshly linked
    // 3 MB program then takes more page faults at every start than the same
    // file written whole (a 16 kB floor hardly any). The figure is taken on
    // copies of all three; the build tree's files are timed too, for comparison.
    const std::string installed = base + "/installed";
    std::error_code copyError;
    std::filesystem::create_directory(installed, copyError);
    for (const auto& [from, to] : {std::pair{ctl, "morvanectl"}, std::pair{dir + "/ctl_send_floor", "ctl_send_floor"},
                                   std::pair{dir + "/ctl_apply_floor", "ctl_apply_floor"}})
        if (!copyError)
            std::filesystem::copy_file(from, installed + "/" + to, copyError);
    if (copyError) {
        std::fprintf(stderr, "the programs could not be copied: %s\n", copyError.message().c_str());
        return 1;
    }
    const std::string installedCtl = installed + "/morvanectl";
    const std::vector<std::string> send{installedCtl, "send", "--to", "192.168.0.8", "--envelope", "80", "05"};
    const std::vector<std::string> sendFloor{installed + "/ctl_send_floor", "192.168.0.8", "00000614028005"};
    const std::vector<std::string> sendLinked{ctl, "send", "--to", "192.168.0.8", "--envelope", "80", "05"};
    const std::vector<std::string> sendFloorLinked{dir + "/ctl_send_floor", "192.168.0.8", "00000614028005"};
    // The sending timed without the wait for evidence at the end (the sinks
    // answer nothing, so the run would wait its whole bound); the peak memory
    // with a wait, when every device's result is held until its evidence is in.
    const std::vector<std::string> apply{installedCtl, "apply", base + "/set.toml", "--list", base + "/devices.csv",
                                         "--answer-wait", "0"};
    const std::vector<std::string> applyFloor{installed + "/ctl_apply_floor", std::to_string(kGateways)};
    const std::vector<std::string> applyHeld{installedCtl, "apply", base + "/set.toml", "--list", base + "/devices.csv",
                                             "--answer-wait", "0.1"};
    const std::vector<std::string> applyMany{installedCtl, "apply", base + "/set.toml", "--list", base + "/many.csv",
                                             "--answer-wait", "0.1"};

    std::vector<double> sendMs, sendFloorMs, sendLinkedMs, sendFloorLinkedMs, applyMs, applyFloorMs, applyKb,
        applyFloorKb, manyKb;
    for (int round = 0; round < rounds + 1; ++round) {
        const Outcome a = TimeToDatagram(peer, send);
        const Outcome b = TimeToDatagram(peer, sendFloor);
        const Outcome linked = TimeToDatagram(peer, sendLinked);
        const Outcome floorLinked = TimeToDatagram(peer, sendFloorLinked);
        const Outcome c = TimeToExit(apply);
        const Outcome d = TimeToExit(applyFloor);
        const Outcome e = TimeToExit(applyMany);
        const Outcome held = TimeToExit(applyHeld);
        if (!a.ok || !b.ok || !c.ok || !d.ok || !e.ok || !held.ok || !linked.ok || !floorLinked.ok) {
            std::fprintf(stderr, "a run failed: send %d, floor %d, apply %d, floor %d, many %d\n", a.ok, b.ok, c.ok,
                         d.ok, e.ok);
            return 1;
        }
        if (round == 0)
            continue;  // the first round warms the caches of both
        sendMs.push_back(a.ms);
        sendFloorMs.push_back(b.ms);
        sendLinkedMs.push_back(linked.ms);
        sendFloorLinkedMs.push_back(floorLinked.ms);
        applyMs.push_back(c.ms);
        applyFloorMs.push_back(d.ms);
        applyKb.push_back(held.peakKb);
        applyFloorKb.push_back(d.peakKb);
        manyKb.push_back(e.peakKb);
    }
    Report("morvanectl send, start to the datagram at the peer", sendMs, sendFloorMs, "ms", 1.2);
    Report("  the same, both as the linker left them in the build tree", sendLinkedMs, sendFloorLinkedMs, "ms", 1.2);
    Report("morvanectl apply, five steps to 1,000 gateways", applyMs, applyFloorMs, "ms", 1.2);
    std::printf("  plus the one wait for evidence at the run's end: up to --answer-wait (3.5 s when not given), "
                "ending once every device has answered or been found unreachable\n");
    std::printf("morvanectl apply, peak memory: median %.0f KiB for 1,000 gateways, %.0f KiB for 10,000 "
                "(ratio %.3f; flat is 1); the floor's loop %.0f KiB\n",
                Quantile(applyKb, 0.5), Quantile(manyKb, 0.5), Quantile(manyKb, 0.5) / Quantile(applyKb, 0.5),
                Quantile(applyFloorKb, 0.5));
    close(sink);
    std::system(("rm -rf " + base).c_str());
    return 0;
}
