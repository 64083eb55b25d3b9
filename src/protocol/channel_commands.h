#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "protocol/command_meaning.h"

// Commands of a field device's serial channel (rows 2 and 3).

// Mode number in the high nibble, baud index in the low one.
std::uint8_t ChannelByte(int modeNumber, int baudIndex);

// "20 00 %02X %02X": mode and baud rate with a count; the count prints as it
// is, so a count outside 0..255 takes more than two digits.
std::string ChannelCommand(std::uint8_t channelByte, std::int32_t count);

// "20 20 %02X 00" with the data-type code (selection index + 1).
std::string DataTypeCommand(int dataTypeSelection);

// The first 8 characters of row 3, a blank, and the value as "%02X".
std::string DataTypeValueCommand(std::string_view row3, std::int32_t value);

// The 0x80 value command takes 0..10; anything else, negatives included, is refused.
bool IsValueCommandInRange(std::int32_t value);
// "80 %02X".
std::string ValueCommand(std::int32_t value);

// A serial-channel setting (20 00, 20 20) or a value command (80) read back;
// anything else, protocol lines included, is unknown here.
CommandMeaning DecodeChannelCommand(std::span<const std::uint8_t> bytes);
