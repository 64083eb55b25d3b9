// The links to devices on their own, each over a real peer of this machine:
// a serial link over a pseudo-terminal, and a serial device server's line
// over a TCP connection on the loopback, raw and with RFC 2217 (the peer
// plays the server). POSIX only.
#include <doctest/doctest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "transport/serial_link.h"
#include "transport/telnet_com_port.h"

namespace {

// What the link tells its observer: every report's kind and bytes.
class Heard : public ITrafficObserver {
public:
    void Record(const TrafficReport& report) override
    {
        reports.push_back({report.kind, std::string(report.bytes.begin(), report.bytes.end()), std::string(report.note)});
    }
    struct Report {
        TrafficKind kind;
        std::string bytes;
        std::string note;
    };
    std::vector<Report> reports;
    std::string Received() const
    {
        std::string all;
        for (const Report& report : reports)
            if (report.kind == TrafficKind::Received)
                all += report.bytes;
        return all;
    }
};

// Reads what is there within ms.
std::string ReadFor(int fd, int ms)
{
    std::string got;
    char buffer[4096];
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 20) > 0) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
    }
    return got;
}

// Polls the link until what it heard holds `wanted`, or 2 s pass.
bool PollUntil(IDeviceLink& link, const Heard& heard, const std::string& wanted)
{
    for (int i = 0; i < 200 && heard.Received().find(wanted) == std::string::npos; ++i) {
        link.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return heard.Received().find(wanted) != std::string::npos;
}

// A TCP server on the loopback taking one connection.
class TcpPeer {
public:
    TcpPeer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        listen(m_listener, 1);
    }
    ~TcpPeer()
    {
        if (m_connection >= 0)
            close(m_connection);
        close(m_listener);
    }
    std::string Name(const char* scheme) const { return std::string(scheme) + "127.0.0.1:" + std::to_string(m_port); }
    int Accept()
    {
        m_connection = accept(m_listener, nullptr, nullptr);
        return m_connection;
    }
    void Hang()
    {
        close(m_connection);
        m_connection = -1;
    }

private:
    int m_listener = -1;
    int m_connection = -1;
    int m_port = 0;
};

std::string Bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int value : values)
        text += static_cast<char>(value);
    return text;
}

}  // namespace

TEST_CASE("a serial link over a pseudo-terminal: its frame at the far end, the device's bytes heard, a hang-up seen")
{
    int far = -1;
    int near = -1;
    char name[128] = {};
    REQUIRE(openpty(&far, &near, name, nullptr, nullptr) == 0);
    Heard heard;
    SerialPortLink link({0, name}, 115200, &heard);
    REQUIRE(link.Open());
    const std::string frame = "$00000614280005#";
    REQUIRE(link.Send(CommandRoute::Serial, {reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()}));
    CHECK(ReadFor(far, 300) == frame);
    REQUIRE(write(far, "OK\r\n", 4) == 4);
    CHECK(PollUntil(link, heard, "OK\r\n"));
    close(far);
    for (int i = 0; i < 100 && !link.Lost(); ++i) {
        link.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    CHECK(link.Lost());
    close(near);
}

TEST_CASE("a serial device server's line in raw TCP: the frame as it is, the answer heard, the connection's end said")
{
    TcpPeer server;
    Heard heard;
    SerialPortLink link({0, server.Name("tcp://")}, 9600, &heard);
    int connection = -1;
    std::thread accepting([&] { connection = server.Accept(); });
    REQUIRE(link.Open());
    accepting.join();
    REQUIRE(connection >= 0);
    const std::string frame = "$00000614280005#";
    REQUIRE(link.Send(CommandRoute::Serial, {reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()}));
    CHECK(ReadFor(connection, 300) == frame);
    REQUIRE(write(connection, "OK\xff\r\n", 5) == 5);  // raw: a 255 is the line's byte
    CHECK(PollUntil(link, heard, "OK\xff\r\n"));
    server.Hang();
    for (int i = 0; i < 100 && !link.Lost(); ++i) {
        link.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    CHECK(link.Lost());
    CHECK(link.Failure() == "the serial device server closed the connection");
}

TEST_CASE("a serial device server's line over RFC 2217: the settings asked for and confirmed, 255 escaped both ways")
{
    using namespace telnet;
    const struct {
        const char* what;
        std::string confirmations;  // what the server says back to the settings
        bool opens;
        const char* failure;
    } cases[] = {
        {"every setting confirmed",
         Bytes({kIac, kDo, kComPort, kIac, kSb, kComPort, 101, 0x00, 0x01, 0xC2, 0x00, kIac, kSe, kIac, kSb, kComPort, 102, 8,
                kIac, kSe, kIac, kSb, kComPort, 103, kParityEven, kIac, kSe, kIac, kSb, kComPort, 104, 1, kIac, kSe}),
         true, ""},
        {"another speed set", Bytes({kIac, kDo, kComPort, kIac, kSb, kComPort, 101, 0x00, 0x00, 0x25, 0x80, kIac, kSe}), false,
         "settings refused: speed 115200 (the server set 9600)"},
        {"the option refused", Bytes({kIac, kDont, kComPort}), false, "does not take RFC 2217"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.what);
        TcpPeer server;
        Heard heard;
        SerialPortLink link({0, server.Name("rfc2217://")}, 115200, &heard);
        int connection = -1;
        std::string asked;
        std::thread serving([&] {
            connection = server.Accept();
            // The greeting and the five settings, then the server's answer.
            asked = ReadFor(connection, 300);
            if (write(connection, c.confirmations.data(), c.confirmations.size()) < 0) {
            }
        });
        const bool opened = link.Open();
        serving.join();
        CHECK(asked.find(ComPortSettings(115200, true)) != std::string::npos);
        CHECK(asked.starts_with(TelnetGreeting()));
        REQUIRE(opened == c.opens);
        if (!c.opens) {
            CHECK(link.Failure().find(c.failure) != std::string::npos);
            continue;
        }
        // A 255 of the line goes doubled; one the server doubles comes as one.
        const std::string line = Bytes({'$', 0xFF, '#'});
        REQUIRE(link.Send(CommandRoute::Serial, {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()}));
        CHECK(ReadFor(connection, 300) == Bytes({'$', 0xFF, 0xFF, '#'}));
        const std::string answer = Bytes({'O', kIac, kIac, 'K', kIac, kSb, kComPort, 106, 0, kIac, kSe});
        REQUIRE(write(connection, answer.data(), answer.size()) == static_cast<ssize_t>(answer.size()));
        CHECK(PollUntil(link, heard, Bytes({'O', 0xFF, 'K'})));
        CHECK(heard.Received() == Bytes({'O', 0xFF, 'K'}));
    }
}
