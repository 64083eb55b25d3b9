#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The Telnet side of a serial line on an RFC 2217 server: what the client
// says to set the line up, its data escaped for the stream, and a reader
// that takes the server's stream apart into the line's data, the answers
// the client owes the server's option requests, and the settings the server
// says it has made.
namespace telnet {
inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;
inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kSuppressGoAhead = 3;
inline constexpr std::uint8_t kComPort = 44;
// The COM port option's requests (the server answers each with its code + 100).
inline constexpr std::uint8_t kSetBaudRate = 1;
inline constexpr std::uint8_t kSetDataSize = 2;
inline constexpr std::uint8_t kSetParity = 3;
inline constexpr std::uint8_t kSetStopSize = 4;
inline constexpr std::uint8_t kSetControl = 5;
inline constexpr std::uint8_t kServerAnswer = 100;
inline constexpr std::uint8_t kParityNone = 1;
inline constexpr std::uint8_t kParityEven = 3;
inline constexpr std::uint8_t kControlNoFlow = 1;
}  // namespace telnet

// The options the client asks for at once: binary both ways, no go-ahead,
// and the COM port option.
std::string TelnetGreeting();
// The line's settings: the speed, 8 data bits, even parity or none, one stop
// bit, no flow control.
std::string ComPortSettings(int baud, bool evenParity);
// The line's bytes for the stream: each 255 doubled.
std::string TelnetEscaped(std::string_view data);

// What the server has said of the line's settings, as far as it has.
struct ComPortState {
    std::optional<std::uint32_t> baud;
    std::optional<std::uint8_t> dataSize;
    std::optional<std::uint8_t> parity;
    std::optional<std::uint8_t> stopSize;
    std::optional<std::uint8_t> control;
    bool refused = false;  // the server will not speak the COM port option
    bool heardTelnet = false;  // the server has said anything in Telnet at all
};

class TelnetReader {
public:
    // The greeting said WILL and DO of what the client takes.
    TelnetReader();
    // Takes bytes of the stream as they come: the line's data is appended
    // to data, the answers owed to the server to replies.
    void Take(std::string_view stream, std::string& data, std::string& replies);
    const ComPortState& ComPort() const { return m_comPort; }

private:
    enum class State { Data, Command, Option, Sub, SubCommand };
    void Negotiate(std::uint8_t verb, std::uint8_t option, std::string& replies);
    void TakeSubnegotiation();

    State m_state = State::Data;
    std::uint8_t m_verb = 0;
    std::string m_sub;  // a subnegotiation's bytes so far, its option first
    ComPortState m_comPort;
    // What the client has said of each option it takes, so that it answers
    // a request once and never loops with the server.
    bool m_willSaid[256] = {};
    bool m_doSaid[256] = {};
};
