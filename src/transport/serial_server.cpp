/*
 * Runs a serial line over a TCP connection to a device server, either raw or with the line's
 * settings negotiated in Telnet. A name is parsed into host, port and protocol, and the line made
 * from it keeps them for Open. Open connects and, for RFC 2217, sends the greeting; SetParams then
 * sends the settings and reads the answers. Outgoing bytes go through Send and incoming ones
 * through Drain, apart from short Telnet replies and the second half of a split escape. The socket
 * lives in the record's handle, and the Telnet state in the line itself.
 */
#include "transport/serial_server.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <utility>

#include "base/diagnostic_text.h"
#include "transport/tcp_stream.h"

namespace {

constexpr std::string_view kRawScheme = kRawTcpServerLine.scheme;
constexpr std::string_view kRfc2217Scheme = kRfc2217ServerLine.scheme;

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Always returns -1, so a caller can store the reason and leave in one statement.
int Fail(SerialPort& record, std::string reason)
{
    record.failure = std::move(reason);
    return -1;
}

}  // namespace

std::optional<SerialServerName> ParseSerialServerName(std::string_view name, std::string& why)
{
    const std::string form = "a serial device server is tcp://HOST:PORT or rfc2217://HOST:PORT, PORT 1 to 65535";
    SerialServerName server;
    std::string_view rest;
    if (NameHasScheme(name, kRawScheme)) {
        rest = name.substr(kRawScheme.size());
    } else if (NameHasScheme(name, kRfc2217Scheme)) {
        server.protocol = SerialServerName::Protocol::Rfc2217;
        rest = name.substr(kRfc2217Scheme.size());
    } else {
        why = form;
        return std::nullopt;
    }
    // The last colon separates the port, because an IPv6 host has colons of its own: "[::1]:4001"
    // splits into "[::1]" and "4001". A colon in first place means there is no host.
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        why = form;
        return std::nullopt;
    }
    std::string_view host = rest.substr(0, colon);
    const std::string_view port = rest.substr(colon + 1);
    if (host.front() == '[') {
        // Three characters are the least that leave something between the brackets, so "[]" is
        // refused. The brackets are then cut off and the host is kept bare.
        if (host.size() < 3 || host.back() != ']') {
            why = form;
            return std::nullopt;
        }
        host = host.substr(1, host.size() - 2);
    }
    const bool hostFits = std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == ':' || c == '_';
    });
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), server.port);
    // The number must use up the whole port text: "80x" stops at the x and is refused, as are an
    // empty port, 0 and 70000.
    if (!hostFits || host.empty() || host.size() > 253 || port.empty() || error != std::errc() ||
        end != port.data() + port.size() || server.port < 1 || server.port > 65535) {
        why = form;
        return std::nullopt;
    }
    server.host = std::string(host);
    return server;
}

std::string ServerNameProblem(std::string_view name)
{
    std::string why;
    return ParseSerialServerName(name, why) ? std::string() : why;
}

std::string ServerLineIdentity(std::string_view name)
{
    std::string why;
    const auto server = ParseSerialServerName(name, why);
    return server ? "server " + Lower(server->host) + ":" + std::to_string(server->port) : std::string(name);
}

std::unique_ptr<RemoteSerialLine> MakeServerLine(std::string_view name)
{
    std::string why;
    auto server = ParseSerialServerName(name, why);
    return server ? std::make_unique<SerialServerLine>(std::move(*server)) : nullptr;
}

int SerialServerLine::Open(SerialPort& record)
{
    record.failure.clear();
    record.unsentRest.clear();
    record.lost = false;
    const TcpConnection connection = ConnectTcp(m_name.host, m_name.port, kServerConnectMs);
    if (connection.socket == kNoSocket)
        return Fail(record, "the serial device server cannot be reached: " + connection.failure);
    record.hPort = static_cast<SerialHandle>(connection.socket);
    // Confirmations heard on an earlier connection must not count for this one, so the reader
    // starts afresh.
    m_telnet = TelnetReader();
    if (Rfc2217()) {
        std::string why;
        if (!SendCommands(record, TelnetGreeting(), why)) {
            // Close gives back the socket and clears the handle but leaves record.failure alone,
            // so the reason outlives it.
            const int failed = Fail(record, "the serial device server took no greeting: " + why);
            Close(record);
            return failed;
        }
    }
    return 0;
}

int SerialServerLine::SetParams(SerialPort& record, int baud)
{
    if (baud <= 0)
        return Fail(record, "settings refused: speed " + std::to_string(baud));
    // A raw connection carries nothing but the line's data, so there is no way to send settings;
    // success here does not mean the server runs at baud.
    if (!Rfc2217())
        return 0;
    std::string why;
    if (!SendCommands(record, ComPortSettings(baud, record.evenParity), why))
        return Fail(record, "the line's settings could not be sent: " + why);
    // The confirmations, until all are in or the bound is over; what the
    // device sent meanwhile belongs to no send of this program.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerSettingsMs);
    const auto lineConfirmed = [this] {
        const ComPortState& state = m_telnet.ComPort();
        return state.baud && state.dataSize && state.parity && state.stopSize;
    };
    // A refusal ends the wait at once, as no confirmation is expected after it.
    const auto confirmed = [&] { return m_telnet.ComPort().refused || (lineConfirmed() && m_telnet.ComPort().control); };
    // Flow control, which many servers never confirm (ser2net on a
    // pseudo-terminal), is given a moment after the line's settings, not the bound.
    bool lineSeen = false;
    std::string discarded;
    while (!confirmed()) {
        // Done once only, or each pass would grant another 100 ms. The smaller time is taken, so
        // the wait can only get shorter: with 40 ms left it stays at 40.
        if (!lineSeen && lineConfirmed()) {
            lineSeen = true;
            deadline = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        // A wait that runs out just goes round again, and the deadline ends the loop. Drain feeds
        // the Telnet reader, which is how the confirmations tested above get in.
        if (WaitTcp(static_cast<SocketHandle>(record.hPort), false, static_cast<int>(left)) && !Drain(record, discarded))
            return -1;  // the connection ended; the record says why
    }
    const ComPortState& state = m_telnet.ComPort();
    // Silence is tested before refusal and before single values, so that a server in raw mode gets
    // the message that names the likely mistake rather than a list of missing confirmations.
    if (!state.heardTelnet)
        return Fail(record, "the serial device server says nothing in Telnet, as an RFC 2217 server does; "
                            "a server in raw TCP mode is tcp://");
    if (state.refused)
        return Fail(record, "the serial device server does not take RFC 2217 (it refused the COM port option); "
                            "a server in raw TCP mode is tcp://");
    // Only a value the server did report can contradict the request. One that never came passes
    // these tests and is named in the warning at the end.
    if (state.baud && *state.baud != static_cast<std::uint32_t>(baud))
        return Fail(record, "settings refused: speed " + std::to_string(baud) + " (the server set " +
                                std::to_string(*state.baud) + ")");
    if (state.dataSize && *state.dataSize != 8)
        return Fail(record, "settings refused: 8 data bits (the server set " + std::to_string(*state.dataSize) + ")");
    if (state.stopSize && *state.stopSize != 1)
        return Fail(record, "settings refused: one stop bit (the server set code " + std::to_string(*state.stopSize) + ")");
    const std::uint8_t parity = record.evenParity ? telnet::kParityEven : telnet::kParityNone;
    // The two directions differ: a line that must have no parity is refused when the server
    // reports another, while missing even parity only brings a warning and the line stays in use.
    if (state.parity && *state.parity != parity) {
        if (!record.evenParity)
            return Fail(record, "settings refused: no parity (the server set code " + std::to_string(*state.parity) + ")");
        ReportOnStderr(record.device + ": the server does not hold even parity; frames go out without parity");
    }
    // Flow control is not among them: a server on a pseudo-terminal (ser2net)
    // confirms no modem-control request.
    std::string unconfirmed;
    // Collects the missing answers into one message, for example "parity, stop bits" when only
    // speed and data bits were confirmed.
    for (const auto& [given, what] : {std::pair{state.baud.has_value(), "speed"}, {state.dataSize.has_value(), "data bits"},
                                      {state.parity.has_value(), "parity"}, {state.stopSize.has_value(), "stop bits"}})
        if (!given)
            unconfirmed += (unconfirmed.empty() ? "" : ", ") + std::string(what);
    if (!unconfirmed.empty())
        ReportOnStderr(record.device + ": the server did not confirm the line's " + unconfirmed +
                       "; it runs as the server has it set");
    return 0;
}

bool SerialServerLine::SendCommands(SerialPort& record, std::string_view commands, std::string& why)
{
    SerialWriteBudget budget{kServerSettingsMs, std::nullopt};
    // A partly sent command counts as failure, with the reason left in why by Send.
    return Send(record, commands, budget, why) == commands.size();
}

std::size_t SerialServerLine::Send(SerialPort& record, std::string_view wire, SerialWriteBudget& budget,
                                    std::string& why)
{
    const auto socket = static_cast<SocketHandle>(record.hPort);
    std::size_t sent = 0;
    // The socket may take only part of the text, so each pass offers what remains. The budget
    // belongs to the caller and its clock starts at the first push-back, so sends that share a
    // budget share one deadline.
    while (sent < wire.size()) {
        const TcpResult result = SendTcp(socket, wire.substr(sent));
        if (result.status == TcpStatus::Done) {
            sent += result.count;
            continue;
        }
        if (result.status == TcpStatus::Failed) {
            why = "write failed: " + result.failure;
            // A failed write marks the line lost, whereas running out of time does not: the
            // connection may still take the rest later.
            record.lost = true;
            break;
        }
        const long long left = budget.LeftAfterPushBack(why);
        if (left <= 0)
            break;
        // The result is not needed: the next pass tries the socket again, and the budget decides
        // when to give up.
        WaitTcp(socket, true, static_cast<int>(left));
    }
    return sent;
}

std::size_t SerialServerLine::WriteWithin(SerialPort& record, std::string_view text, SerialWriteBudget& budget,
                                           std::string& why)
{
    // Over RFC 2217 a 255 of the line goes as two; the count returned is of the line's characters.
    const bool escape = Rfc2217() && text.find('\xff') != std::string_view::npos;
    // Without a 255 the wire bytes and the line's characters are the same, so the count from Send
    // can be returned as it is.
    if (!escape)
        return Send(record, text, budget, why);
    const std::string escaped = TelnetEscaped(text);
    const std::size_t sent = Send(record, escaped, budget, why);
    const auto socket = static_cast<SocketHandle>(record.hPort);
    // The line's characters whose bytes all went; half of a doubled 255 is
    // finished now, or the stream would read the next byte as a command.
    std::size_t characters = 0;
    // Here at counts wire bytes and characters counts those of text. For 'A', 255, 'B' the wire
    // has four bytes. If two went out, 'A' is whole and the 255 is half sent, so its second byte
    // is sent now and the count becomes 2. If only one went out, nothing is split and the count is
    // 1.
    std::size_t at = 0;
    for (char c : text) {
        const std::size_t size = static_cast<std::uint8_t>(c) == telnet::kIac ? 2 : 1;
        if (at + size > sent) {
            if (at < sent && !record.lost && WaitTcp(socket, true, 1000) &&
                SendTcp(socket, std::string_view(escaped).substr(sent, 1)).count == 1)
                ++characters;
            break;
        }
        at += size;
        ++characters;
    }
    return characters;
}

bool SerialServerLine::Drain(SerialPort& record, std::string& data)
{
    const auto socket = static_cast<SocketHandle>(record.hPort);
    char buffer[4096];
    // Reads until the socket has nothing more or a read comes back short; a full buffer of 4096
    // bytes may mean more is waiting. Bytes are appended to data as they come, so those received
    // before a failure are still there when false is returned.
    for (;;) {
        const TcpResult result = ReceiveTcp(socket, buffer, sizeof buffer);
        if (result.status == TcpStatus::NotNow)
            return true;
        if (result.status != TcpStatus::Done) {
            record.failure = result.status == TcpStatus::Closed ? "the serial device server closed the connection"
                                                                : "read failed: " + result.failure;
            record.lost = true;
            return false;
        }
        const std::string_view stream(buffer, result.count);
        if (!Rfc2217()) {
            data.append(stream);
        } else {
            std::string replies;
            // The Telnet reader parts the stream in two: the line's own bytes go to data, and the
            // answers the server is owed go to replies.
            m_telnet.Take(stream, data, replies);
            if (!replies.empty())
                SendTcp(socket, replies);  // a few bytes of negotiation: the socket's room takes them
        }
        if (result.count < sizeof buffer)
            return true;
    }
}

bool SerialServerLine::Read(SerialPort& record)
{
    if (record.hPort == kNoSerialHandle)
        return false;
    std::string data;
    const bool open = Drain(record, data);
    // Handed on even when Drain failed, so the device's last bytes before the connection ended are
    // not lost.
    if (!data.empty())
        TakeSerialInput(record, data);
    // The handle is looked at again because the record's reader has just run and may have closed
    // the port.
    return open && record.hPort != kNoSerialHandle;
}

bool SerialServerLine::Wait(SerialPort& record, int ms)
{
    return record.hPort != kNoSerialHandle && WaitTcp(static_cast<SocketHandle>(record.hPort), false, ms);
}

void SerialServerLine::Close(SerialPort& record)
{
    // A second Close does nothing, so it may follow a failed Open.
    if (record.hPort == kNoSerialHandle)
        return;
    CloseTcp(static_cast<SocketHandle>(record.hPort));
    record.hPort = kNoSerialHandle;
    // The end of a cut frame belongs to the connection just closed; kept, it would go out ahead of
    // the first frame on the next one.
    record.unsentRest.clear();
    record.lost = false;
}
