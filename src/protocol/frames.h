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
// the payload; the frame's command into `bytes`, its count returned.
std::optional<std::span<const std::uint8_t>> CanEnvelopeCommand(std::span<const std::uint8_t> payload);
std::optional<std::size_t> ReadSerialFrameInto(std::string_view frame,
                                               std::array<std::uint8_t, tavik::kSerialFrameMaxBytes>& bytes);
