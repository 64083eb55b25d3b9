#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/tavik_protocol.h"

// Both carry a command to a field device under its CAN identifier.

// The ASCII frame for the serial line: "$", the identifier as eight hex
// digits, the count as one decimal digit, "%02X" per byte, "#". Only the
// first 8 bytes are taken, so the frame is 11 to 27 characters.
std::string BuildSerialFrame(const std::vector<std::uint8_t>& bytes);

// The datagram payload for a field device behind the gateway: the identifier
// as four bytes, most significant first, the count, the bytes.
std::vector<std::uint8_t> BuildCanEnvelope(const std::vector<std::uint8_t>& bytes);

// The command a frame or an envelope carries, read back exactly as the
// builders above write it; nothing for anything else (another identifier,
// a count that disagrees with the length, lower-case digits, no "#").
std::optional<std::vector<std::uint8_t>> ReadSerialFrame(std::string_view frame);
std::optional<std::vector<std::uint8_t>> ReadCanEnvelope(std::span<const std::uint8_t> payload);

// The same readings without a copy, for readers that go through many
// frames (a capture of a whole log): the envelope's command as a view into
// the payload; the frame's command into `bytes`, its count returned, or
// as the frame's own hex digits (upper case, two a byte).
// (Inline: read for every event of a log, it costs less than its call.)
inline std::optional<std::span<const std::uint8_t>> CanEnvelopeCommand(std::span<const std::uint8_t> payload)
{
    constexpr std::size_t kEnvelopeHead = 5;  // identifier (4 bytes) and count
    if (payload.size() < kEnvelopeHead)
        return std::nullopt;
    std::uint32_t identifier = 0;
    for (std::size_t i = 0; i < 4; ++i)
        identifier = identifier << 8 | payload[i];
    if (identifier != tavik::kFieldDeviceCanId || payload[4] != payload.size() - kEnvelopeHead)
        return std::nullopt;
    return payload.subspan(kEnvelopeHead);
}
std::optional<std::size_t> ReadSerialFrameInto(std::string_view frame,
                                               std::array<std::uint8_t, tavik::kSerialFrameMaxBytes>& bytes);
std::optional<std::string_view> SerialFrameDigits(std::string_view frame);
