// The simulator's loop on Linux: one epoll set for the gateways' port, the
// serial lines and the signals; commands held back by a delay fault wait in
// a queue ordered by when they are due.
#include "sim/sim_run.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "sim/posix/sim_gateways.h"
#include "sim/posix/sim_lines.h"
#include "sim/posix/sim_printer.h"
#include "sim/sim_delivery.h"
#include "sim/sim_output.h"
#include "sim/sim_plant.h"
#include "sim/sim_setup.h"

// The shared delivery reads a datagram's sender port where both platforms keep it.
static_assert(offsetof(sockaddr_in, sin_port) == 2);

namespace {

using Clock = SimHeldCommands::Clock;
using Kind = SimPlant::DeviceKind;

// How often a pseudo-terminal that nobody holds open is looked at again.
constexpr int kHungUpRecheckMs = 100;
// How long the last lines may wait for a reader at the end, and how often
// waiting lines are tried where the output cannot be watched.
constexpr int kLastLinesWaitMs = 1000;
constexpr int kOutputRetryMs = 50;

class SimulatorRun {
public:
    explicit SimulatorRun(const SimOptions& options) : m_options(options), m_plant(options.seed) {}
    ~SimulatorRun()
    {
        for (SimLine& line : m_serials)
            CloseSimLine(line);
        for (SimLine& line : m_adapters)
            CloseSimLine(line);
        if (m_epoll >= 0)
            close(m_epoll);
        if (m_signals >= 0)
            close(m_signals);
    }

    int Run()
    {
        std::string why;
        if (!SetUp(why)) {
            std::fprintf(stderr, "morvane-sim: %s\n", why.c_str());
            return 2;
        }
        SayReady(m_plant);
        bool ending = false;
        while (!ending) {
            Print();
            epoll_event events[32];
            const int count = epoll_wait(m_epoll, events, 32, Timeout());
            if (count < 0 && errno != EINTR) {
                std::fprintf(stderr, "morvane-sim: %s\n", std::strerror(errno));
                break;
            }
            for (int i = 0; i < count; ++i)
                ending = Handle(events[i].data.u64) || ending;
            TakeDue();
            RecheckHungUp();
        }
        // The last lines get a moment; a reader that takes nothing does not keep the state from being written.
        m_printer.Take(m_plant.Output());
        m_printer.Write(kLastLinesWaitMs);
        SayLeftOut(true);
        SayCounts(m_plant);
        return WriteState() ? 0 : 1;
    }

private:
    // Event tags: what an epoll event is for.
    static constexpr std::uint64_t kOutputTag = 1ull << 63;
    // Event tags: what an epoll event is for.
    static constexpr std::uint64_t kSignalsTag = 1ull << 62;
    static constexpr std::uint64_t kGatewaysTag = 1ull << 61;
    static constexpr std::uint64_t kAdapterTag = 1ull << 60;  // else a serial line, by index

    bool SetUp(std::string& why)
    {
        m_plant.SetQuiet(m_options.quiet);
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1})
            sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, nullptr);
        std::signal(SIGPIPE, SIG_IGN);
        m_signals = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
        m_epoll = epoll_create1(EPOLL_CLOEXEC);
        Watch(m_signals, kSignalsTag);

        if (!m_options.gateways.empty()) {
            std::vector<std::uint32_t> addresses;
            if (!AddSimGateways(m_options, m_plant, addresses, why) || !m_gateways.Open(addresses, why))
                return false;
            Watch(m_gateways.Fd(), kGatewaysTag);
        }
        if (!LinesGivenOnce(m_options, why))
            return false;
        for (const std::string& named : m_options.serials)
            if (!OpenLine(named, true, m_serials, 0, why))
                return false;
        for (const std::string& named : m_options.adapters)
            if (!OpenLine(named, false, m_adapters, kAdapterTag, why))
                return false;
        return ApplySimFaults(m_options, m_plant, why) && SimStateCanBeWritten(m_options, m_plant, why);
    }

    // The tag is combined with the line's index, so the line is pushed before it is watched. The
    // copy in the list becomes the owner of the descriptor; SimLine closes nothing by itself.
    bool OpenLine(const std::string& named, bool tavik, std::vector<SimLine>& lines, std::uint64_t tag, std::string& why)
    {
        SimLine line;
        if (!OpenSimLine(named, m_options.baud, tavik, line, why))
            return false;
        const std::size_t index = lines.size();
        lines.push_back(line);
        if (tavik)
            m_plant.AddSerial(line.shown);
        else
            m_plant.AddAdapter(AdapterTarget(line.shown));
        Watch(line.fd, tag | index);
        std::fprintf(stderr, "morvane-sim: %s on %s%s%s\n", tavik ? "a field device" : "a CAN adapter (slcan)",
                     line.shown.c_str(), line.linkPath.empty() ? "" : " -> ", line.linkPath.empty() ? "" : ptsname(line.fd));
        return true;
    }

    void Watch(int fd, std::uint64_t tag)
    {
        epoll_event event{};
        // Without EPOLLET the watch is level-triggered: input left unread after one pass is
        // reported again by the next epoll_wait, so the handlers need not drain a descriptor.
        event.events = EPOLLIN;
        event.data.u64 = tag;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
    }

    // The lines taken since the last turn, as far as the output takes them;
    // while some wait, the loop watches for the output's room.
    void Print()
    {
        m_printer.Take(m_plant.Output());
        m_printer.Write();
        SayLeftOut();
        const bool watch = m_printer.Waiting();
        if (watch == m_watchingOutput)
            return;
        epoll_event event{};
        event.events = EPOLLOUT;
        event.data.u64 = kOutputTag;
        if (epoll_ctl(m_epoll, watch ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, m_printer.Fd(), &event) == 0 || !watch)
            m_watchingOutput = watch;
    }

    // Lines left out are said once when it starts, and counted once the
    // output has taken what waited (or at the end), not at every turn.
    void SayLeftOut(bool atEnd = false)
    {
        if (!m_leavingOut && m_printer.LeftOut() > 0) {
            m_leavingOut = true;
            std::fputs("morvane-sim: standard output is not being read: lines are left out until it is\n", stderr);
        }
        if (m_leavingOut && (atEnd || !m_printer.Waiting())) {
            std::fprintf(stderr, "morvane-sim: %llu lines not printed: standard output was not being read\n",
                         static_cast<unsigned long long>(m_printer.TakeLeftOut()));
            m_leavingOut = false;
        }
    }

    // True when the simulator is to end.
    bool Handle(std::uint64_t tag)
    {
        if (tag == kOutputTag)
            return false;  // the output has room: the next turn writes
        if (tag == kSignalsTag)
            return TakeSignals();
        if (tag == kGatewaysTag) {
            for (int rounds = 0; rounds < 16; ++rounds) {
                const auto received = m_gateways.Receive();
                for (const SimGatewayPort::Datagram& d : received)
                    TakeDatagram(d);
                m_gateways.SendAnswers();
                if (received.size() < SimGatewayPort::kBatch)
                    break;
            }
            return false;
        }
        const bool adapter = (tag & kAdapterTag) != 0;
        ReadLine(adapter ? Kind::Adapter : Kind::Serial, static_cast<std::size_t>(tag & ~kAdapterTag));
        return false;
    }

    bool TakeSignals()
    {
        signalfd_siginfo info;
        bool ending = false;
        // Reads until the non-blocking descriptor has no more. SIGUSR1 writes the state and the
        // run goes on, even if that write fails; the other three signals end it.
        while (read(m_signals, &info, sizeof info) == sizeof info) {
            if (info.ssi_signo == SIGUSR1)
                WriteState();
            else
                ending = true;
        }
        return ending;
    }

    void TakeDatagram(const SimGatewayPort::Datagram& d)
    {
        const std::optional<std::size_t> gateway = m_plant.GatewayAt(d.to);
        if (!gateway) {
            m_plant.TakeStrayDatagram(Dotted(d.to), d.payload);
            return;
        }
        m_delivery.Datagram(*gateway, {reinterpret_cast<const unsigned char*>(&d.from), sizeof d.from}, d.payload);
    }

    void ReadLine(Kind kind, std::size_t index)
    {
        SimLine& line = (kind == Kind::Adapter ? m_adapters : m_serials)[index];
        char buffer[4096];
        const ssize_t got = read(line.fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got <= 0) {
            // Nobody holds the pty's other side open now: looked at again later.
            epoll_ctl(m_epoll, EPOLL_CTL_DEL, line.fd, nullptr);
            line.hungUp = true;
            return;
        }
        m_delivery.LineBytes(kind, index, {reinterpret_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(got)});
    }

    SimLine& LineOf(Kind kind, std::size_t index) { return (kind == Kind::Adapter ? m_adapters : m_serials)[index]; }

    // What the shared delivery asks of this platform's sockets and lines.
    SimPlatformCalls PlatformCalls()
    {
        return {
            [this](std::size_t gateway, std::span<const unsigned char> sender, std::span<const std::uint8_t> answer) {
                sockaddr_in from{};
                std::memcpy(&from, sender.data(), std::min(sender.size(), sizeof from));
                m_gateways.Answer(m_options.gateways[gateway].address, from, answer);
            },
            [this](Kind kind, std::size_t index) { return LineOf(kind, index).fd >= 0; },
            [this](Kind kind, std::size_t index, std::string_view answer) {
                // An answer the program does not read in time is dropped, as a device's would be.
                if (write(LineOf(kind, index).fd, answer.data(), answer.size()) < 0) {
                }
            },
            [this](Kind kind, std::size_t index) {
                SimLine& line = LineOf(kind, index);
                epoll_ctl(m_epoll, EPOLL_CTL_DEL, line.fd, nullptr);
                CloseSimLine(line);
            },
        };
    }

    void TakeDue()
    {
        m_delivery.TakeDue();
        m_gateways.SendAnswers();
    }

    void RecheckHungUp()
    {
        const Clock::time_point now = Clock::now();
        if (now < m_nextRecheck)
            return;
        m_nextRecheck = now + std::chrono::milliseconds(kHungUpRecheckMs);
        for (auto* lines : {&m_serials, &m_adapters})
            for (std::size_t i = 0; i < lines->size(); ++i) {
                SimLine& line = (*lines)[i];
                if (!line.hungUp || line.fd < 0)
                    continue;
                // What a connection wrote before it closed again is still
                // there to read, though the line shows hung up: read it, so
                // that every connection to the line is taken, however short.
                pollfd p{line.fd, POLLIN, 0};
                if (poll(&p, 1, 0) < 0)
                    continue;
                const Kind kind = lines == &m_adapters ? Kind::Adapter : Kind::Serial;
                if ((p.revents & POLLIN) != 0)
                    ReadLine(kind, i);
                if (line.fd >= 0 && (p.revents & POLLHUP) == 0) {
                    line.hungUp = false;
                    Watch(line.fd, (lines == &m_adapters ? kAdapterTag : 0) | i);
                }
            }
    }

    int Timeout() const
    {
        int timeout = m_delivery.MsUntilNext();
        // Output that epoll cannot watch is tried again soon.
        if (m_printer.Waiting() && !m_watchingOutput)
            timeout = timeout < 0 ? kOutputRetryMs : std::min(timeout, kOutputRetryMs);
        for (const auto* lines : {&m_serials, &m_adapters})
            for (const SimLine& line : *lines)
                if (line.hungUp && line.fd >= 0)
                    timeout = timeout < 0 ? kHungUpRecheckMs : std::min(timeout, kHungUpRecheckMs);
        return timeout;
    }

    bool WriteState() { return WriteSimStateOrSay(m_options, m_plant); }

    const SimOptions& m_options;
    SimPlant m_plant;
    SimGatewayPort m_gateways;
    std::vector<SimLine> m_serials;
    std::vector<SimLine> m_adapters;
    int m_epoll = -1;
    int m_signals = -1;
    SimDelivery m_delivery{m_plant, PlatformCalls()};
    Clock::time_point m_nextRecheck{};
    SimPrinter m_printer{STDOUT_FILENO};
    bool m_watchingOutput = false;
    bool m_leavingOut = false;  // said that lines are left out, and not yet how many
};

}  // namespace

int RunSimulator(const SimOptions& options)
{
    return SimulatorRun(options).Run();
}
