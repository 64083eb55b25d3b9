#pragma once

#include <string>
#include <string_view>

// A string as a TOML basic string: quotes, backslashes and control characters
// escaped, a byte that is no UTF-8 as the text \xHH.
std::string TomlString(std::string_view text);
