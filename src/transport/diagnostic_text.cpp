#include "transport/diagnostic_text.h"

#include <cstdio>

#include "transport/codec.h"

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

void ReportOnStderr(std::string_view line)
{
    const std::string shown = EscapeControlCharacters(line) + "\n";
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    std::fflush(stderr);
}
