#pragma once

#include <cstdint>
#include <string_view>

// An eight-byte mark of a text (FNV-1a), for keeping of a device only what
// tells it apart: two different texts share a mark about once in 10^10 lists
// of 100,000. Marks of several texts chain, each from the one before.
inline constexpr std::uint64_t kFirstMark = 14695981039346656037ull;
inline std::uint64_t MarkOf(std::string_view text, std::uint64_t from = kFirstMark)
{
    for (unsigned char c : text)
        from = (from ^ c) * 1099511628211ull;
    return from;
}
