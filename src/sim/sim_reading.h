#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/command_meaning.h"
#include "protocol/slcan.h"

// How a simulated device reads what it is given: anything from anyone, of
// any length. A command it knows is taken; one it does not know is counted
// as unknown; bytes that are no command at all as malformed. Nothing read is
// ever trusted beyond that, and every reading keeps bounded memory.

struct SimReading {
    enum class Status { Taken, Unknown, Malformed, Elsewhere };
    Status status = Status::Malformed;
    CommandRoute route = CommandRoute::Gateway;  // for the gateway, or the field device behind it
    CommandMeaning meaning;                       // when taken
    std::string words;                            // the log window's words, or what is wrong
};

// A datagram to a gateway's port 8000: the gateway's own command, or a CAN
// frame envelope for the field device behind it (identifier 0x614; another
// identifier is for no simulated device: Elsewhere).
SimReading ReadGatewayDatagram(std::span<const std::uint8_t> payload);
// A field device's command as it came off a serial frame or the CAN bus.
SimReading ReadFieldCommand(std::span<const std::uint8_t> command, CommandRoute route);
// A serial frame ("$00000614" count hex "#").
SimReading ReadSerialFrameText(std::string_view frame);

// Bytes for a line of output: printable ASCII and UTF-8 as they are, every
// control byte as \xNN, at most `most` bytes of the input shown, with the
// length when cut.
std::string PrintableBytes(std::string_view bytes, std::size_t most = 64);
std::string HexBytes(std::span<const std::uint8_t> bytes, std::size_t most = 32);

// Cuts a byte stream into pieces that end with a given byte, in any chunks.
// A piece longer than `longest` keeps its first `longest` bytes and its true
// length, and is handed on whole once its end comes.
class PieceCutter {
public:
    struct Piece {
        std::string text;  // without its end byte
        std::size_t length = 0;
        bool TooLong() const { return length > text.size(); }
    };

    PieceCutter(char end, std::size_t longest) : m_end(end), m_longest(longest) {}
    void Feed(std::string_view bytes, std::vector<Piece>& pieces);
    std::size_t Pending() const { return m_length; }

private:
    char m_end;
    std::size_t m_longest;
    std::string m_text;
    std::size_t m_length = 0;
};

// A USB-CAN adapter's side of the slcan dialogue, for one line from the
// program (CR taken off): what it answers on the line, and the command it
// puts on the bus for the field device (identifier 0x614), if any.
class SimAdapterDialogue {
public:
    struct Answer {
        std::string reply;                                  // CR, BELL or a line ending in CR
        std::optional<std::vector<std::uint8_t>> command;   // a frame for the field device
        SimReading::Status status = SimReading::Status::Taken;
        std::string words;                                  // the line's meaning, or what is wrong
    };

    // An adapter with this fault refuses every frame with BELL and reports
    // bus error and error passive in its flags, as with no device on the bus.
    void SetBell(bool bell) { m_bell = bell; }
    // An adapter with this fault takes every frame, but no node on its bus
    // acknowledges it: nothing reaches the field device, and its flags say
    // bus error and error passive, as a real adapter's do.
    void SetNoAck(bool noAck) { m_noAck = noAck; }
    Answer Take(std::string_view line);

    bool Open() const { return m_open; }
    std::optional<CanBitRate> Rate() const { return m_rate; }

    static constexpr std::size_t kLongestLine = 32;  // "T" + 8 + 1 + 16 digits, and room
    static constexpr std::uint8_t kBellFlags = 0xA0;  // bus error, error passive

private:
    bool m_open = false;
    bool m_bell = false;
    bool m_noAck = false;
    std::optional<CanBitRate> m_rate;
};
