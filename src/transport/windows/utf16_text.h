#pragma once

#include <string>
#include <string_view>

// Text between the program's UTF-8 and the system's UTF-16, for the Windows
// console programs and the transport beneath every Windows program.
std::wstring WideOf(std::string_view utf8);
std::string Utf8Of(std::wstring_view wide);
