// The simulator's loop on Windows: a socket per simulated gateway (Windows
// Sockets tell no datagram's own address without more machinery), COM
// ports for the serial lines (one end of a null-modem pair; Windows has no
// pseudo-terminals), and a short poll over both.
#include "sim/sim_run.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "sim/sim_delivery.h"
#include "sim/sim_output.h"
#include "sim/sim_plant.h"
#include "sim/sim_setup.h"
#include "sim/sim_state_file.h"
#include "transport/serial_port.h"
#include "transport/windows/system_error_text.h"
#include "transport/windows/utf16_text.h"

// The shared delivery reads a datagram's sender port where both platforms keep it.
static_assert(offsetof(sockaddr_in, sin_port) == 2);

namespace {

using Kind = SimPlant::DeviceKind;
using Clock = SimHeldCommands::Clock;

// The longest wait in one turn. Serial lines and the two flags are looked at only between waits,
// so this also bounds how late they are noticed.
constexpr int kPollMs = 10;
// More than the largest UDP payload over IPv4, 65507 bytes.
constexpr std::size_t kMostDatagram = 65536;

// Windows calls the console handler on a thread of its own, so the flags it shares with the loop
// are atomic.
std::atomic<bool> g_ending{false};
std::atomic<bool> g_writeState{false};

// Ctrl+C and closing the console end the run; Ctrl+Break writes the state, as SIGUSR1 does on Linux.
BOOL WINAPI OnConsoleControl(DWORD event)
{
    if (event == CTRL_BREAK_EVENT)
        g_writeState = true;
    else
        g_ending = true;
    // TRUE marks the event as handled. For Ctrl+C and Ctrl+Break this keeps the default handler
    // from ending the process, so the loop can go on or finish its turn and write the state.
    return TRUE;
}

// COM5 as the system names it for opening (\\.\COM5); any other name as given.
std::string DeviceName(const std::string& named)
{
    // The prefix is what lets ports above COM9 open: "COM12" becomes \\.\COM12. The size test asks
    // for at least one digit, so a bare "COM" stays as it is.
    if (named.size() > 3 && _strnicmp(named.c_str(), "COM", 3) == 0 &&
        named.find_first_not_of("0123456789", 3) == std::string::npos)
        return "\\\\.\\" + named;
    return named;
}

class SimulatorRun {
public:
    explicit SimulatorRun(const SimOptions& options) : m_options(options), m_plant(options.seed) {}
    ~SimulatorRun()
    {
        for (SOCKET s : m_sockets)
            closesocket(s);
        for (SerialPort& line : m_lines)
            CloseSerialPort(line);
    }

    int Run()
    {
        std::string why;
        if (!SetUp(why)) {
            std::fprintf(stderr, "morvane-sim: %s\n", why.c_str());
            return 2;
        }
        SayReady(m_plant);
        std::vector<WSAPOLLFD> polled(m_sockets.size());
        for (std::size_t i = 0; i < m_sockets.size(); ++i)
            polled[i] = {m_sockets[i], POLLRDNORM, 0};
        std::vector<std::uint8_t> buffer(kMostDatagram);
        while (!g_ending) {
            PrintSimOutput(m_plant);
            int wait = kPollMs;
            if (const int held = m_delivery.MsUntilNext(); held >= 0 && held < wait)
                wait = held;
            if (polled.empty())
                Sleep(static_cast<DWORD>(wait));
            else if (WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), wait) > 0)
                for (std::size_t i = 0; i < polled.size(); ++i)
                    if (polled[i].revents != 0)
                        ReceiveAll(i, buffer);
            for (std::size_t i = 0; i < m_lines.size(); ++i)
                if (m_lines[i].hPort != kNoSerialHandle)
                    ReadSerialInput(m_lines[i]);
            m_delivery.TakeDue();
            if (g_writeState.exchange(false))
                WriteState();
        }
        PrintSimOutput(m_plant);
        SayCounts(m_plant);
        return WriteState() ? 0 : 1;
    }

private:
    bool SetUp(std::string& why)
    {
        m_plant.SetQuiet(m_options.quiet);
        SetConsoleCtrlHandler(OnConsoleControl, TRUE);
        std::vector<std::uint32_t> addresses;
        if (!AddSimGateways(m_options, m_plant, addresses, why))
            return false;
        for (const SimGatewayRequest& g : m_options.gateways) {
            const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_port = htons(8000);
            at.sin_addr.s_addr = htonl(g.address);
            u_long nonBlocking = 1;
            if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
                ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
                why = g.name + " port 8000: " + SystemErrorText(static_cast<DWORD>(WSAGetLastError()));
                if (s != INVALID_SOCKET)
                    closesocket(s);
                return false;
            }
            m_sockets.push_back(s);
        }
        m_lines.reserve(m_options.serials.size() + m_options.adapters.size());
        if (!LinesGivenOnce(m_options, why))
            return false;
        for (const std::string& named : m_options.serials)
            if (!OpenLine(named, Kind::Serial, why))
                return false;
        for (const std::string& named : m_options.adapters)
            if (!OpenLine(named, Kind::Adapter, why))
                return false;
        return ApplySimFaults(m_options, m_plant, why) && SimStateCanBeWritten(m_options, m_plant, why);
    }

    bool OpenLine(const std::string& named, Kind kind, std::string& why)
    {
        if (named == kNewPty) {
            why = "Windows has no pseudo-terminals: name a COM port, one end of a null-modem pair (COM5)";
            return false;
        }
        SerialPort line;
        line.device = DeviceName(named);
        line.evenParity = kind == Kind::Serial;
        if (OpenSerialDevice(line) != 0 || SetSerialParams(line, m_options.baud) != 0 || SetSerialTimeouts(line) != 0) {
            why = named + ": " + line.failure;
            CloseSerialPort(line);
            return false;
        }
        const std::size_t index = kind == Kind::Serial ? m_plant.AddSerial(named) : m_plant.AddAdapter(AdapterTarget(named));
        m_lineOf.push_back({kind, index});
        m_lines.push_back(std::move(line));
        SerialPort& kept = m_lines.back();
        kept.input = [this, kind, index](std::string_view bytes) {
            m_delivery.LineBytes(kind, index, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        };
        std::fprintf(stderr, "morvane-sim: %s on %s\n", kind == Kind::Serial ? "a field device" : "a CAN adapter (slcan)",
                     named.c_str());
        return true;
    }

    // Each pair passed here was recorded by OpenLine, so the search finds it. The last return only
    // completes the function and needs at least one line.
    SerialPort& LineOf(Kind kind, std::size_t index)
    {
        for (std::size_t i = 0; i < m_lineOf.size(); ++i)
            if (m_lineOf[i].first == kind && m_lineOf[i].second == index)
                return m_lines[i];
        return m_lines.front();
    }

    void ReceiveAll(std::size_t gateway, std::vector<std::uint8_t>& buffer)
    {
        for (int i = 0; i < 64; ++i) {
            sockaddr_in from{};
            int fromLength = sizeof from;
            const int got = recvfrom(m_sockets[gateway], reinterpret_cast<char*>(buffer.data()),
                                     static_cast<int>(buffer.size()), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (got < 0) {
                const int error = WSAGetLastError();
                // An answer that found no listener comes back as this error on the next receive: no datagram.
                if (error == WSAECONNRESET)
                    continue;
                if (error != WSAEMSGSIZE)  // a datagram longer than the buffer: what fits is read
                    return;
            }
            const std::span<const std::uint8_t> payload(buffer.data(), got < 0 ? buffer.size() : static_cast<std::size_t>(got));
            m_delivery.Datagram(gateway, {reinterpret_cast<const unsigned char*>(&from), sizeof from}, payload);
        }
    }

    // What the shared delivery asks of this platform's sockets and lines.
    SimPlatformCalls PlatformCalls()
    {
        return {
            [this](std::size_t gateway, std::span<const unsigned char> sender, std::span<const std::uint8_t> answer) {
                sockaddr_in from{};
                std::memcpy(&from, sender.data(), std::min(sender.size(), sizeof from));
                sendto(m_sockets[gateway], reinterpret_cast<const char*>(answer.data()), static_cast<int>(answer.size()),
                       0, reinterpret_cast<const sockaddr*>(&from), sizeof from);
            },
            [this](Kind kind, std::size_t index) { return LineOf(kind, index).hPort != kNoSerialHandle; },
            [this](Kind kind, std::size_t index, std::string_view answer) { WriteSerialFrame(LineOf(kind, index), answer); },
            [this](Kind kind, std::size_t index) { CloseSerialPort(LineOf(kind, index)); },
        };
    }

    bool WriteState() { return WriteSimStateOrSay(m_options, m_plant); }

    const SimOptions& m_options;
    SimPlant m_plant;
    std::vector<SOCKET> m_sockets;  // one per gateway, in the plant's order
    std::vector<SerialPort> m_lines;
    std::vector<std::pair<Kind, std::size_t>> m_lineOf;  // each line's device
    SimDelivery m_delivery{m_plant, PlatformCalls()};
};

}  // namespace

int RunSimulator(const SimOptions& options)
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        std::fprintf(stderr, "morvane-sim: Windows Sockets did not start\n");
        return 2;
    }
    const int status = SimulatorRun(options).Run();
    WSACleanup();
    return status;
}
