#include "protocol/frames.h"

#include <algorithm>

#include "transport/codec.h"

namespace {

constexpr std::size_t kIdentifierDigits = 8;
constexpr std::size_t kEnvelopeHead = 5;  // identifier (4 bytes) and count

int UpperHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string BuildSerialFrame(const std::vector<std::uint8_t>& bytes)
{
    const std::size_t count = std::min(bytes.size(), tavik::kSerialFrameMaxBytes);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string frame;
    frame.reserve(3 + kIdentifierDigits + 2 * count);
    frame.push_back('$');
    for (int shift = 28; shift >= 0; shift -= 4)  // the identifier as eight hex digits
        frame.push_back(kDigits[(tavik::kFieldDeviceCanId >> shift) & 0x0Fu]);
    frame.push_back(static_cast<char>('0' + count));
    for (std::size_t i = 0; i < count; ++i)
        AppendHex(frame, bytes[i]);
    frame.push_back('#');
    return frame;
}

std::vector<std::uint8_t> BuildCanEnvelope(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> payload;
    payload.reserve(kEnvelopeHead + bytes.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        payload.push_back(static_cast<std::uint8_t>(tavik::kFieldDeviceCanId >> shift));
    payload.push_back(static_cast<std::uint8_t>(bytes.size()));
    for (std::uint8_t b : bytes)
        payload.push_back(b);
    return payload;
}

std::optional<std::size_t> ReadSerialFrameInto(std::string_view frame,
                                               std::array<std::uint8_t, tavik::kSerialFrameMaxBytes>& bytes)
{
    static const std::string head = BuildSerialFrame({}).substr(0, 1 + kIdentifierDigits);  // "$" and the identifier
    const std::size_t countAt = head.size();
    if (frame.size() < countAt + 2 || frame.substr(0, countAt) != head || frame.back() != '#' ||
        frame[countAt] < '0' || frame[countAt] > static_cast<char>('0' + tavik::kSerialFrameMaxBytes))
        return std::nullopt;
    const std::size_t count = static_cast<std::size_t>(frame[countAt] - '0');
    if (frame.size() != countAt + 2 + 2 * count)
        return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        const int high = UpperHexValue(frame[countAt + 1 + 2 * i]);
        const int low = UpperHexValue(frame[countAt + 2 + 2 * i]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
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

std::optional<std::span<const std::uint8_t>> CanEnvelopeCommand(std::span<const std::uint8_t> payload)
{
    if (payload.size() < kEnvelopeHead)
        return std::nullopt;
    std::uint32_t identifier = 0;
    for (std::size_t i = 0; i < 4; ++i)
        identifier = identifier << 8 | payload[i];
    if (identifier != tavik::kFieldDeviceCanId || payload[4] != payload.size() - kEnvelopeHead)
        return std::nullopt;
    return payload.subspan(kEnvelopeHead);
}

std::optional<std::vector<std::uint8_t>> ReadCanEnvelope(std::span<const std::uint8_t> payload)
{
    const auto command = CanEnvelopeCommand(payload);
    if (!command)
        return std::nullopt;
    return std::vector<std::uint8_t>(command->begin(), command->end());
}
