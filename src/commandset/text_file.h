#pragma once

#include <cstddef>
#include <optional>
#include <string>

// A whole text file read at once, for a set or a device list: only a
// regular file (never a pipe or a device that could make the read wait), at
// most maxBytes of it. The path is UTF-8 on every platform.
struct TextFileRead {
    std::optional<std::string> text;
    std::string error;  // "FILE: why", when text is empty
};
TextFileRead ReadTextFile(const std::string& path, std::size_t maxBytes);

// Writes the text whole or says why not (then the old file, if any, may be
// gone). The path is UTF-8.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& why);
