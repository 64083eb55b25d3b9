#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/command_meaning.h"
#include "protocol/tavik_protocol.h"

// The send and receive protocols a user types for the response and the
// continuous modes, cut into numbered protocol lines of up to six bytes.

inline constexpr std::uint8_t kSendLineHeader = tavik::kSendProtocolLine;
inline constexpr std::uint8_t kReceiveLineHeader = tavik::kReceiveProtocolLine;

enum PackingIndex : int { kPackingAscii = 0, kPackingHex = 1 };

// The send protocol's bytes: the text's bytes as they are ("ASCII", and when
// no packing is chosen), or two characters per byte read as hex digits ("HEX",
// an odd last character dropped).
std::vector<std::uint8_t> SendProtocolBytes(std::string_view text, int packing);

// "' '" before the text and "'*'" after it: the receive protocol's marked form.
std::string WrapReceiveText(std::string_view text);

// Bytes counted while exactly two apostrophes have been seen, the second
// one included.
int MarkedSpanCount(std::string_view text);

// Line k: "20 %02X " with header base + (k mod 16), then "%02X " per byte,
// six bytes a line; the last line holds the remaining 0..5 bytes.
std::vector<std::string> ProtocolLines(const std::vector<std::uint8_t>& bytes, std::uint8_t headerBase);

// A protocol line read back (20 1k or 20 3k with up to six bytes): its
// direction, number and bytes; anything else is unknown here.
CommandMeaning DecodeProtocolLine(std::span<const std::uint8_t> bytes);
