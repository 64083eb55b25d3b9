#include "commandset/toml_text.h"

#include <cstdio>

#include "base/utf8.h"

std::string TomlString(std::string_view raw)
{
    // TOML is UTF-8: a byte that is no UTF-8 (a file name of another
    // encoding) is written as the text \xHH, so the file stays readable.
    const std::string text = ShownAsUtf8(raw);
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
