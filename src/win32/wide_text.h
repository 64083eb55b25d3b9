#pragma once

#include <string>
#include <string_view>

// UTF-8, as the logic holds text, and UTF-16, as the Windows interfaces take it.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
