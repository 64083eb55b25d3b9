/*
 * Builds the two wire forms of a message to a field device: a text frame for serial lines and a
 * binary envelope. Both carry the same identifier, highest part first, then the byte count, then
 * the data.
 */
#include "transport/frames.h"

#include <algorithm>

#include "transport/codec.h"

std::string BuildSerialFrame(const std::vector<std::uint8_t>& bytes)
{
    // Bytes past the limit are dropped, and the count written below is that of the bytes kept.
    const std::size_t count = std::min(bytes.size(), kSerialFrameMaxBytes);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string frame;
    // Eleven characters besides the data: '$', eight identifier digits, the count and '#'.
    frame.reserve(11 + 2 * count);
    frame.push_back('$');
    for (int shift = 28; shift >= 0; shift -= 4)  // the identifier as eight hex digits
        frame.push_back(kDigits[(kFieldDeviceCanId >> shift) & 0x0Fu]);
    frame.push_back(static_cast<char>('0' + count));
    for (std::size_t i = 0; i < count; ++i)
        AppendHex(frame, bytes[i]);
    frame.push_back('#');
    return frame;
}

std::vector<std::uint8_t> BuildCanEnvelope(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> payload;
    payload.reserve(5 + bytes.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        payload.push_back(static_cast<std::uint8_t>(kFieldDeviceCanId >> shift));
    payload.push_back(static_cast<std::uint8_t>(bytes.size()));
    for (std::uint8_t b : bytes)
        payload.push_back(b);
    return payload;
}
