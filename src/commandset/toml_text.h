#pragma once

#include <string>
#include <string_view>

// A string as a TOML basic string: quotes, backslashes and control characters escaped.
std::string TomlString(std::string_view text);
