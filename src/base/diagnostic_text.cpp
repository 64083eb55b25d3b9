#include "base/diagnostic_text.h"

#include <cstdio>

#include "base/utf8.h"
#include "base/codec.h"

std::string EscapeControlCharacters(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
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

void AppendEscapedText(std::string& out, std::string_view text)
{
    char escaped[16];
    for (std::size_t i = 0; i < text.size();) {
        // Printable ASCII goes in as it is, a run at a time.
        std::size_t plain = i;
        while (plain < text.size() && static_cast<unsigned char>(text[plain]) >= 0x20 &&
               static_cast<unsigned char>(text[plain]) < 0x7F)
            ++plain;
        out.append(text.data() + i, plain - i);
        if ((i = plain) == text.size())
            break;
        const auto code = static_cast<unsigned char>(text[i]);
        if (code < 0x80) {
            out += EscapeControlCharacters(text.substr(i, 1));
            ++i;
            continue;
        }
        const Utf8Character character = ReadUtf8Character(text, i);
        if (character.length == 0) {
            // A byte that is no UTF-8: shown, so the output stays UTF-8.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            out += escaped;
            ++i;
        } else if (character.code <= 0x9F || character.code == 0x2028 || character.code == 0x2029) {
            // C1 controls (NEL) and the line and paragraph separators end lines for some readers.
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(character.code));
            out += escaped;
            i += character.length;
        } else {
            out.append(text.substr(i, character.length));
            i += character.length;
        }
    }
}

std::string EscapedText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendEscapedText(out, text);
    return out;
}

void ReportOnStderr(std::string_view line)
{
    const std::string shown = EscapeControlCharacters(line) + "\n";
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    std::fflush(stderr);
}
