#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/setting_lists.h"
#include "protocol/command_meaning.h"

// The pieces a command's meaning is written with, in the window's own words:
// the items of its lists, bytes as hex and protocol text as typed.

// The item of a list by index, or "코드 N" with the code as sent where the
// list has no such item.
std::string ListItemText(SettingList list, int index, int code);
inline std::string ListItemText(SettingList list, int index) { return ListItemText(list, index, index); }

// A baud code: the rate of the baud list's item with "bps", or "코드 N"
// where the list has none (no rate, so no "bps").
std::string BaudText(int code);

// Bytes as "%02X", joined by the separator.
std::string HexText(std::span<const std::uint8_t> bytes, const char* separator = " ");

// Protocol bytes as the user typed them, quoted: printable ASCII as it is,
// any other byte (and '"' and '<') as <HH>.
std::string PrintableText(std::span<const std::uint8_t> bytes);

CommandMeaning MakeMeaning(CommandMeaning::Kind kind, std::vector<int> values, std::vector<std::uint8_t> data,
                           std::string words);
