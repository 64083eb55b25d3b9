#pragma once

#include <optional>
#include <string>
#include <string_view>

// How deep a TOML text nests, told before a TOML library sees it: a key
// or table header of a quarter of a million dotted parts, or values nested
// as deep, is a tree the library walks recursively, and its walk runs out
// of stack. Every level counts: each part of a table header, each part of a
// key, each array and inline table a value opens.
struct TomlNestingFault {
    int line = 0;    // from 1
    int column = 0;  // from 1, in characters
    std::string what;
};

// The first place where the text nests deeper than mostLevels; nothing when
// it never does. The text need not be valid TOML: what it is otherwise is
// the parser's to say.
std::optional<TomlNestingFault> FindTomlNestingFault(std::string_view text, int mostLevels);
