#pragma once

#include <optional>
#include <string>
#include <string_view>

// A serial line on a serial device server (Moxa NPort, Lantronix, Digi,
// Linux's ser2net and the like): the line is reached over TCP, raw
// ("tcp://HOST:PORT", the server's TCP server mode, the line set up on the
// server) or with RFC 2217 ("rfc2217://HOST:PORT", which sets the line's
// speed, data bits, parity and stop bits from here). Such a name stands
// wherever a serial port's device can: a target, slcan:NAME, a COM port's
// entry in the port settings.
struct SerialServerName {
    enum class Protocol { Raw, Rfc2217 };
    Protocol protocol = Protocol::Raw;
    std::string host;  // a name, an IPv4 address, or an IPv6 address without its brackets
    int port = 0;
};

// Whether the name begins as a server's does (tcp:// or rfc2217://, in any case).
bool NamesSerialServer(std::string_view name);
// The server the name stands for; none, with why, when it is not one.
std::optional<SerialServerName> ParseSerialServerName(std::string_view name, std::string& why);
