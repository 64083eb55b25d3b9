#include "base/utf8_prefix.h"

std::string Utf8Prefix(std::string_view text, std::size_t maxBytes)
{
    std::size_t cut = text.size();
    if (cut > maxBytes) {
        cut = maxBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
    }
    return std::string(text.substr(0, cut));
}
