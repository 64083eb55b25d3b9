// A serial device server's name, and the Telnet stream of an RFC 2217 server
// taken apart: the line's data, the answers owed, the settings confirmed.
#include <doctest/doctest.h>

#include <string>

#include "transport/serial_places.h"
#include "transport/serial_server.h"
#include "transport/telnet_com_port.h"

namespace {

std::string Bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int value : values)
        text += static_cast<char>(value);
    return text;
}

}  // namespace

TEST_CASE("a serial device server's name is a protocol, a host and a port")
{
    using P = SerialServerName::Protocol;
    const struct {
        const char* name;
        bool server;
        P protocol = P::Raw;
        const char* host = "";
        int port = 0;
    } cases[] = {
        {"tcp://127.0.0.1:4001", true, P::Raw, "127.0.0.1", 4001},
        {"rfc2217://nport-3.plant.example:950", true, P::Rfc2217, "nport-3.plant.example", 950},
        {"RFC2217://[::1]:4001", true, P::Rfc2217, "::1", 4001},
        {"tcp://host:65535", true, P::Raw, "host", 65535},
        {"tcp://host:0", false},
        {"tcp://host:65536", false},
        {"tcp://host", false},
        {"tcp://:4001", false},
        {"tcp://host:40x1", false},
        {"tcp://ho st:4001", false},
        {"tcp://host;rm -rf:4001", false},
        {"tcp://[::1:4001", false},
        {"telnet://host:23", false},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        std::string why;
        const auto server = ParseSerialServerName(c.name, why);
        REQUIRE(server.has_value() == c.server);
        if (!c.server) {
            CHECK(why.find("tcp://HOST:PORT or rfc2217://HOST:PORT") != std::string::npos);
            continue;
        }
        CHECK(server->protocol == c.protocol);
        CHECK(server->host == c.host);
        CHECK(server->port == c.port);
    }
}

TEST_CASE("a name elsewhere is found by its scheme, checked and known however it is spelled")
{
    CHECK(NamesRemoteLine("TCP://x:1"));
    CHECK(NamesRemoteLine("rfc2217://x"));  // a server's name, though a wrong one
    CHECK(RemoteLineProblem("rfc2217://x").find("PORT 1 to 65535") != std::string::npos);
    for (const char* local : {"/dev/ttyUSB0", "COM3", "telnet://host:23"}) {
        CHECK_FALSE(NamesRemoteLine(local));
        CHECK(RemoteLineProblem(local).empty());
        CHECK(RemoteLineIdentity(local) == local);
    }
    // One line on one server, whichever protocol reaches it.
    CHECK(RemoteLineIdentity("RFC2217://NPort-3:950") == RemoteLineIdentity("tcp://nport-3:950"));
    CHECK(RemoteLineIdentity("tcp://nport-3:950") != RemoteLineIdentity("tcp://nport-3:951"));
    CHECK(RemoteLineForms("slcan:") == "slcan:tcp://HOST:PORT, slcan:rfc2217://HOST:PORT");
    CHECK(RemoteLineFamilies(true) == "시리얼 장치 서버: tcp://호스트:포트, rfc2217://호스트:포트");
}

TEST_CASE("the line's settings go as the COM port option's requests, 255 doubled")
{
    using namespace telnet;
    CHECK(ComPortSettings(115200, true) ==
          Bytes({kIac, kSb, kComPort, kSetBaudRate, 0x00, 0x01, 0xC2, 0x00, kIac, kSe, kIac, kSb, kComPort,
                 kSetDataSize, 8, kIac, kSe, kIac, kSb, kComPort, kSetParity, kParityEven, kIac, kSe, kIac, kSb,
                 kComPort, kSetStopSize, 1, kIac, kSe, kIac, kSb, kComPort, kSetControl, kControlNoFlow, kIac, kSe}));
    // A speed with a 255 in it is escaped inside the request.
    CHECK(ComPortSettings(0xFF, false).substr(0, 10) == Bytes({kIac, kSb, kComPort, kSetBaudRate, 0, 0, 0, kIac, kIac, kIac}));
    CHECK(TelnetEscaped(Bytes({'a', 0xFF, 'b'})) == Bytes({'a', 0xFF, 0xFF, 'b'}));
}

TEST_CASE("the server's stream gives the line's data, the answers owed and the settings confirmed")
{
    using namespace telnet;
    TelnetReader reader;
    std::string data;
    std::string replies;
    // ser2net's greeting: the client answers only what it has not said already,
    // refuses echo, and takes nothing of it as data.
    reader.Take(Bytes({kIac, kWill, kSuppressGoAhead, kIac, kDo, kSuppressGoAhead, kIac, kWill, 1, kIac, kDont, 1,
                       kIac, kDo, kBinary, kIac, kWill, kBinary, kIac, kDo, kComPort, kIac, kDo, 24}),
                data, replies);
    CHECK(data.empty());
    CHECK(replies == Bytes({kIac, kDont, 1, kIac, kWont, 24}));
    CHECK(reader.ComPort().heardTelnet);
    // A confirmation cut across two reads, data around it, an escaped 255.
    replies.clear();
    reader.Take(Bytes({'$', kIac, kSb, kComPort, kServerAnswer + kSetBaudRate, 0x00, 0x01}), data, replies);
    reader.Take(Bytes({0xC2, 0x00, kIac, kSe, '#', kIac, kIac, kIac, kSb, kComPort, kServerAnswer + kSetParity,
                       kParityNone, kIac, kSe, kIac, 241}),
                data, replies);
    CHECK(data == Bytes({'$', '#', 0xFF}));
    CHECK(replies.empty());
    CHECK(reader.ComPort().baud == 115200u);
    CHECK(reader.ComPort().parity == kParityNone);
    CHECK_FALSE(reader.ComPort().dataSize.has_value());
    CHECK_FALSE(reader.ComPort().refused);
    // A server that will not speak the COM port option says so.
    reader.Take(Bytes({kIac, kDont, kComPort}), data, replies);
    CHECK(reader.ComPort().refused);
    // A subnegotiation that never ends is held to a few bytes, not to memory.
    TelnetReader flooded;
    std::string flood = Bytes({kIac, kSb, kComPort});
    flood += std::string(1 << 20, 'x');
    flooded.Take(flood, data, replies);
    CHECK(data == Bytes({'$', '#', 0xFF}));
}
