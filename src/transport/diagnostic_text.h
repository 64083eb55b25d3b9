#pragma once

#include <string>
#include <string_view>

// The text with every control character shown as an escape (\n, \t, \r, \e,
// or \xHH), so that a device path or host name taken from outside can never
// break or forge a line of the program's output.
std::string EscapeControlCharacters(std::string_view text);

// Line and paragraph separators outside ASCII (C1 controls, U+2028 and
// U+2029) shown as \uXXXX escapes: they end lines for some readers.
std::string EscapeUnicodeLineBreaks(std::string_view text);
// Both: the text as the saved traffic log and every line of output show
// what came from outside, unable to break a line, forge a field or steer
// the terminal.
std::string EscapedText(std::string_view text);

// One line on standard error, its control characters escaped.
void ReportOnStderr(std::string_view line);
