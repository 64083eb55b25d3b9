#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The ASCII dialogue of a USB-CAN adapter on a serial line (LAWICEL,
// "slcan": CANable, USBtin, CANUSB, CAN232 and their clones). The program
// says, each line ending in CR:
//   C          close the bus (answered by CR; BELL when it was closed)
//   S0 .. S8   the bus's bit rate, 10k to 1M (only while closed)
//   O          open the bus
//   tiiiLdd..  a standard data frame: identifier (3 hex digits), count, bytes
//   F          the status flags, answered "Fxx"
// and the adapter answers CR (taken), BELL 0x07 (refused), z or Z (a frame
// sent, from adapters that acknowledge), and puts the frames it hears on the
// bus on the line: t, T (29-bit identifier), r, R (remote), each perhaps
// with a 4-digit timestamp.

// The bit rates every adapter of the family knows, S0 to S8.
enum class CanBitRate : std::uint8_t { k10, k20, k50, k100, k125, k250, k500, k800, k1M };

inline constexpr char kSlcanEnd = '\r';
inline constexpr char kSlcanBell = '\x07';
inline constexpr std::string_view kSlcanClose = "C\r";
inline constexpr std::string_view kSlcanOpen = "O\r";
inline constexpr std::string_view kSlcanAskFlags = "F\r";

// "10k", "20k", ... "1M": the rate's name in port settings, sets and on the command line.
std::string_view CanBitRateName(CanBitRate rate);
// The rate by its name, in any case ("500k", "1m"); none for anything else.
std::optional<CanBitRate> CanBitRateNamed(std::string_view name);
// "10k, 20k, 50k, 100k, 125k, 250k, 500k, 800k, 1M", for messages.
std::string CanBitRateNames();
// "S6\r" for 500k.
std::string SlcanSetRate(CanBitRate rate);

// A standard data frame as the adapter takes it: "t614" + count + bytes in
// hex + CR. The identifier is 11 bits; the bytes at most 8.
std::string SlcanDataFrame(std::uint32_t identifier, std::span<const std::uint8_t> bytes);

// A CAN frame as an adapter put it on the line.
struct SlcanFrame {
    std::uint32_t identifier = 0;
    bool extended = false;  // T, R: 29 bits
    bool remote = false;    // r, R: no data, a request
    std::uint8_t count = 0;  // the length code (a remote frame's asks for as many)
    std::vector<std::uint8_t> data;
    std::optional<std::uint16_t> timestamp;  // milliseconds, from adapters that add one
};

// The frame in a line, frame letter first, CR taken off; none when the line
// is no well-formed frame (why then says what is wrong).
std::optional<SlcanFrame> ReadSlcanFrame(std::string_view line, std::string& why);
// The same reading without an allocation, for the traffic log's every
// event: the frame's head, and its data into `data`. Null when it is a
// frame, else what is wrong with it.
struct SlcanFrameHead {
    std::uint32_t identifier = 0;
    bool extended = false;
    bool remote = false;
    std::uint8_t count = 0;
    std::optional<std::uint16_t> timestamp;
};
const char* ReadSlcanFrameInto(std::string_view line, SlcanFrameHead& head, std::array<std::uint8_t, 8>& data);

// The status flags of an "Fxx" answer, in words ("send queue full, bus
// error"); "no flag set" for 00.
std::string SlcanFlagWords(std::uint8_t flags);

// One thing the adapter said.
struct SlcanAnswer {
    enum class Kind {
        Taken,      // CR alone: the last command was taken
        Refused,    // BELL: the last command was refused
        FrameSent,  // z or Z: a frame went out on the bus
        Frame,      // a frame heard on the bus (frame)
        Flags,      // the status flags (flags)
        Other,      // a well-formed answer this program does not use (a version, a serial number)
        Garbled,    // a line that is none of these, or longer than any answer (why)
    };
    Kind kind = Kind::Taken;
    std::string text;  // the line as it came, without its CR (the first kMostKept bytes of a long one)
    std::size_t length = 0;  // the line's true length
    SlcanFrame frame;
    std::uint8_t flags = 0;
    std::string why;
};

// Takes each answer as the reader completes it; the answer is valid for the call only.
class ISlcanAnswerSink {
public:
    virtual ~ISlcanAnswerSink() = default;
    virtual void Take(const SlcanAnswer& answer) = 0;
};

// Cuts what the adapter sends into answers as it arrives, in any pieces.
// Memory stays bounded whatever comes: a line longer than any answer can be
// is kept to its first kMostKept bytes and reported, with its length, once
// its CR comes.
class SlcanReader {
public:
    // The longest line an adapter sends: "T" + 8 + 1 + 16 + 4 digits.
    static constexpr std::size_t kLongestAnswer = 30;
    static constexpr std::size_t kMostKept = 64;

    // Appends the answers completed by these bytes.
    void Feed(std::span<const std::uint8_t> bytes, std::vector<SlcanAnswer>& answers);
    // Hands them, in order, to the sink.
    void Feed(std::span<const std::uint8_t> bytes, ISlcanAnswerSink& sink);
    // Bytes of an answer not yet ended.
    std::size_t Pending() const { return m_line.size(); }

private:
    SlcanAnswer Answer() const;

    std::string m_line;
    std::size_t m_length = 0;
};
