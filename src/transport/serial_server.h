#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "transport/serial_places.h"
#include "transport/serial_platform.h"
#include "transport/telnet_com_port.h"

// A serial line on a serial device server (Moxa NPort, Lantronix, Digi,
// Linux's ser2net and the like): the line is reached over TCP, raw
// ("tcp://HOST:PORT", the server's TCP server mode, the line set up on the
// server) or with RFC 2217 ("rfc2217://HOST:PORT", which sets the line's
// speed, data bits, parity and stop bits from here).
struct SerialServerName {
    enum class Protocol { Raw, Rfc2217 };
    Protocol protocol = Protocol::Raw;
    std::string host;  // a name, an IPv4 address, or an IPv6 address without its brackets
    int port = 0;
};

// The server the name stands for; none, with why, when it is not one.
std::optional<SerialServerName> ParseSerialServerName(std::string_view name, std::string& why);

// The two kinds of place a server's line is.
std::string ServerNameProblem(std::string_view name);
// "server HOST:PORT": one line whatever the name's case and protocol.
std::string ServerLineIdentity(std::string_view name);
std::unique_ptr<RemoteSerialLine> MakeServerLine(std::string_view name);
inline constexpr std::string_view kServerNameRefusal =
    "시리얼 장치 서버는 tcp://호스트:포트 또는 rfc2217://호스트:포트 (포트 1~65535)입니다";
inline constexpr RemoteLineKind kRawTcpServerLine{
    "tcp://", "tcp://HOST:PORT", "tcp://호스트:포트", "raw TCP, the line set up on the server",
    "serial device server", "시리얼 장치 서버", kServerNameRefusal, ServerNameProblem, ServerLineIdentity,
    MakeServerLine};
inline constexpr RemoteLineKind kRfc2217ServerLine{
    "rfc2217://", "rfc2217://HOST:PORT", "rfc2217://호스트:포트", "RFC 2217, the line set from here",
    "serial device server", "시리얼 장치 서버", kServerNameRefusal, ServerNameProblem, ServerLineIdentity,
    MakeServerLine};

// How long the server may take to accept the connection, and to confirm
// the line's settings.
inline constexpr int kServerConnectMs = 3000;
inline constexpr int kServerSettingsMs = 1500;

// The line on a server, behind the serial port's functions: the record's
// handle is the connection's socket.
class SerialServerLine final : public RemoteSerialLine {
public:
    explicit SerialServerLine(SerialServerName name) : m_name(std::move(name)) {}

    int Open(SerialPort& record) override;
    // RFC 2217: the speed, 8 data bits, the record's parity, one stop bit, no
    // flow control, as far as the server confirms them (a server that
    // confirms nothing of an option it cannot carry out is taken at its
    // word). Raw TCP: the server's own settings stand.
    int SetParams(SerialPort& record, int baud) override;
    std::size_t WriteWithin(SerialPort& record, std::string_view text, SerialWriteBudget& budget,
                            std::string& why) override;
    bool Read(SerialPort& record) override;
    bool Wait(SerialPort& record, int ms) override;
    void Close(SerialPort& record) override;

private:
    // Bytes as they are on the stream, within the budget: the count sent.
    std::size_t Send(SerialPort& record, std::string_view wire, SerialWriteBudget& budget, std::string& why);
    // Telnet commands, within the settings' bound.
    bool SendCommands(SerialPort& record, std::string_view commands, std::string& why);
    // Reads what the server sent now; the line's data goes to data.
    bool Drain(SerialPort& record, std::string& data);
    bool Rfc2217() const { return m_name.protocol == SerialServerName::Protocol::Rfc2217; }

    SerialServerName m_name;
    TelnetReader m_telnet;
};
