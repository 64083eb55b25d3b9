#pragma once

#include <string>
#include <string_view>

// The text with every control character shown as an escape (\n, \t, \r, \e,
// or \xHH), so that a device path or host name taken from outside can never
// break or forge a line of the program's output.
std::string EscapeControlCharacters(std::string_view text);

// One line on standard error, its control characters escaped.
void ReportOnStderr(std::string_view line);
