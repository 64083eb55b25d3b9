#pragma once

#include <string>
#include <string_view>

// The text with every control character shown as an escape (\n, \t, \r, \e,
// or \xHH), so that a device path or host name taken from outside can never
// break or forge a line of the program's output.
std::string EscapeControlCharacters(std::string_view text);

// The text as the saved traffic log and every line of output show what
// came from outside, unable to break a line, forge a field or steer the
// terminal: control characters as above; C1 controls (NEL), U+2028 and
// U+2029 as \uXXXX, as they end lines for some readers; each byte that is
// no UTF-8 as \xHH.
std::string EscapedText(std::string_view text);
// The same, onto the end of out.
void AppendEscapedText(std::string& out, std::string_view text);

// One line on standard error, its control characters escaped.
void ReportOnStderr(std::string_view line);
