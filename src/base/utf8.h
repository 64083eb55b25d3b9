#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One character of UTF-8 text, read strictly: no overlong form, no
// surrogate (U+D800 to U+DFFF), nothing past U+10FFFF. length is 0 where no
// well-formed character starts at that byte.
struct Utf8Character {
    std::size_t length = 0;
    std::uint32_t code = 0;
};
Utf8Character ReadUtf8Character(std::string_view text, std::size_t at);

// The text with each byte that is no UTF-8 written as the four characters
// \xHH: always valid UTF-8, for files whose format is UTF-8 (TOML).
std::string ShownAsUtf8(std::string_view text);
