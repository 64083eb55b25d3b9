#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commandset/command_set.h"

// A command set as a text file (TOML, UTF-8) that people read, edit and keep
// in version control:
//
//   format = "morvane-command-set"
//   version = 1
//
//   [[step]]
//   route = "envelope"             # gateway | envelope | serial
//   bytes = "20 00 45 05"          # the command in hex
//   copies = 1                     # times it goes out back to back (1 or 2)
//   meaning = "직렬통신 설정: ..."   # for the reader; ignored when read
//   open = { count = "count" }     # setting = device-list column
//
// Reading checks everything a send would need, so a set that reads is one
// that can be sent; anything else is refused with the file, line and value.

// The largest set file read, and the most steps it may hold.
inline constexpr std::size_t kMostSetFileBytes = 1024 * 1024;
inline constexpr std::size_t kMostSteps = 4096;
// How deep a set file may nest tables, dotted keys and values: a set uses
// three levels ([[step]], open, a setting); more is no set.
inline constexpr int kMostSetNesting = 8;

struct CommandSetRead {
    std::optional<CommandSet> set;
    std::string error;  // "FILE:LINE: what is wrong", when set is empty
};

CommandSetRead ReadCommandSet(std::string_view text, std::string_view fileName);
std::string WriteCommandSet(const CommandSet& set);
// One step as a [[step]] table of TOML: its route, bytes and copies, and for
// a set file its meaning in the window's words and its open settings (the
// journal keeps only what went).
enum class StepWords { WithMeaning, CommandsOnly };
std::string StepToml(const CommandStep& step, StepWords words);
// Why the set cannot be saved as a file this program reads back (too many
// steps); empty when it can.
std::string SetSavingRefusal(const CommandSet& set);
