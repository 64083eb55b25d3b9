#include "protocol/frames.h"

#include <algorithm>

#include "base/codec.h"

namespace {

constexpr std::size_t kIdentifierDigits = 8;

// Each character's value as an upper-case hex digit, -1 for any other: a
// table, as frames are read by the hundred thousand when a log is exported.
constexpr std::array<std::int8_t, 256> kUpperHexValues = [] {
    std::array<std::int8_t, 256> values{};
    // Zero is a real digit value, so the table has to start at -1 or every other character would
    // read as '0'.
    values.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
    return values;
}();

// Where char is signed, a byte from 0x80 up would be a negative index without this cast.
int UpperHexValue(char c) { return kUpperHexValues[static_cast<unsigned char>(c)]; }

// "$" and the identifier as eight hex digits: how every serial frame begins.
constexpr std::array<char, 1 + kIdentifierDigits> kSerialFrameHead = [] {
    std::array<char, 1 + kIdentifierDigits> head{'$'};
    // Shifts run from 28 down to 0, top digit first, and leading zeros stay, so the head has nine
    // characters whatever the identifier.
    for (std::size_t i = 0; i < kIdentifierDigits; ++i)
        head[1 + i] = kUpperHexDigits[(tavik::kFieldDeviceCanId >> (28 - 4 * i)) & 0x0Fu];
    return head;
}();

}  // namespace

std::string BuildSerialFrame(const std::vector<std::uint8_t>& bytes)
{
    // The cap keeps the count to one decimal digit; PlanSend refuses longer commands before they
    // get here.
    const std::size_t count = std::min(bytes.size(), tavik::kSerialFrameMaxBytes);
    std::string frame;
    // The 3 is "$", the count and "#": eight bytes make 3 + 8 + 16 = 27 characters.
    frame.reserve(3 + kIdentifierDigits + 2 * count);
    frame.append(kSerialFrameHead.data(), kSerialFrameHead.size());  // "$" and the identifier
    frame.push_back(static_cast<char>('0' + count));
    for (std::size_t i = 0; i < count; ++i)
        AppendHex(frame, bytes[i]);
    frame.push_back('#');
    return frame;
}

std::vector<std::uint8_t> BuildCanEnvelope(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> payload;
    payload.reserve(5 + bytes.size());  // identifier (4 bytes), count, bytes
    for (int shift = 24; shift >= 0; shift -= 8)
        payload.push_back(static_cast<std::uint8_t>(tavik::kFieldDeviceCanId >> shift));
    payload.push_back(static_cast<std::uint8_t>(bytes.size()));
    for (std::uint8_t b : bytes)
        payload.push_back(b);
    return payload;
}

std::optional<std::string_view> SerialFrameDigits(std::string_view frame)
{
    const std::string_view head(kSerialFrameHead.data(), kSerialFrameHead.size());
    const std::size_t countAt = head.size();
    // The length is tested first, so that back() and the count's index stay inside the text.
    if (frame.size() < countAt + 2 || frame.substr(0, countAt) != head || frame.back() != '#' ||
        frame[countAt] < '0' || frame[countAt] > static_cast<char>('0' + tavik::kSerialFrameMaxBytes))
        return std::nullopt;
    const std::size_t count = static_cast<std::size_t>(frame[countAt] - '0');
    // An exact match: a count of 2 needs 9 + 2 + 4 = 15 characters.
    if (frame.size() != countAt + 2 + 2 * count)
        return std::nullopt;
    const std::string_view digits = frame.substr(countAt + 1, 2 * count);
    for (const char c : digits)
        if (UpperHexValue(c) < 0)
            return std::nullopt;
    // The view points into the caller's text and lasts no longer than it.
    return digits;
}

std::optional<std::size_t> ReadSerialFrameInto(std::string_view frame,
                                               std::array<std::uint8_t, tavik::kSerialFrameMaxBytes>& bytes)
{
    const std::optional<std::string_view> digits = SerialFrameDigits(frame);
    if (!digits)
        return std::nullopt;
    // Every digit has been checked, so no -1 enters the sum: "3F" gives 3 * 16 + 15 = 63. Array
    // elements past the count keep their old values.
    const std::size_t count = digits->size() / 2;
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(UpperHexValue((*digits)[2 * i]) * 16 + UpperHexValue((*digits)[2 * i + 1]));
    return count;
}

std::optional<std::vector<std::uint8_t>> ReadSerialFrame(std::string_view frame)
{
    std::array<std::uint8_t, tavik::kSerialFrameMaxBytes> bytes{};
    const std::optional<std::size_t> count = ReadSerialFrameInto(frame, bytes);
    if (!count)
        return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(*count));
}

std::optional<std::vector<std::uint8_t>> ReadCanEnvelope(std::span<const std::uint8_t> payload)
{
    const auto command = CanEnvelopeCommand(payload);
    if (!command)
        return std::nullopt;
    return std::vector<std::uint8_t>(command->begin(), command->end());
}
