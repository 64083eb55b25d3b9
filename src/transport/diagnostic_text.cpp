/*
 * Rewrites text so that control characters and Unicode line separators show as visible escapes.
 * EscapedText runs the ASCII pass first and the Unicode pass over its result, while ReportOnStderr
 * uses the ASCII pass alone. A backslash already in the text is copied unchanged.
 */
#include "transport/diagnostic_text.h"

#include <cstdio>

#include "transport/codec.h"

std::string EscapeControlCharacters(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up pass through; as negative chars they would
        // fall below 0x20.
        const auto code = static_cast<unsigned char>(c);
        if (code >= 0x20 && code != 0x7F) {
            shown.push_back(c);
            continue;
        }
        switch (c) {
        case '\n': shown += "\\n"; break;
        case '\t': shown += "\\t"; break;
        case '\r': shown += "\\r"; break;
        case '\x1B': shown += "\\e"; break;
        default:
            shown += "\\x";
            shown.push_back(kUpperHexDigits[code >> 4]);
            shown.push_back(kUpperHexDigits[code & 0x0F]);
        }
    }
    return shown;
}

// Line and paragraph separators outside ASCII (C1 controls, U+2028 and
// U+2029) end lines for some readers: written as escapes too.
std::string EscapeUnicodeLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Past the end 0 is used, which fits none of the tests below, so a sequence cut short is
        // copied as it stands.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const auto third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
        char escaped[16];
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            std::snprintf(escaped, sizeof escaped, "\\u%04X", next);
            out += escaped;
            ++i;
        } else if (c == 0xE2 && next == 0x80 && (third == 0xA8 || third == 0xA9)) {
            // E2 80 A8 gives 0x2000 + 0xA8 - 0x80 = 0x2028.
            std::snprintf(escaped, sizeof escaped, "\\u%04X", 0x2000 + third - 0x80);
            out += escaped;
            i += 2;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

std::string EscapedText(std::string_view text)
{
    return EscapeUnicodeLineBreaks(EscapeControlCharacters(text));
}

void ReportOnStderr(std::string_view line)
{
    // The line feed is added after escaping, so it stays a real one.
    const std::string shown = EscapeControlCharacters(line) + "\n";
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    std::fflush(stderr);
}
