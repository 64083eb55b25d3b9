#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

// A whole text file read at once, for a set or a device list: only a
// regular file (never a pipe or a device that could make the read wait), at
// most maxBytes of it. The path is UTF-8 on every platform.
struct TextFileRead {
    std::optional<std::string> text;
    std::string error;  // "FILE: why", when text is empty
};
// Whether a symbolic link at the path is followed to its file, or refused
// (a file the program keeps itself, which nobody should have replaced by a link).
enum class Links { Followed, Refused };
TextFileRead ReadTextFile(const std::string& path, std::size_t maxBytes, Links links = Links::Followed);
// The same file opened for reading a piece at a time; null with the reason.
std::FILE* OpenRegularFileForReading(const std::string& path, std::size_t maxBytes, std::string& why,
                                     Links links = Links::Followed);
