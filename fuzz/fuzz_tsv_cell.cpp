// A saved traffic log cell, whatever text it holds: no control character,
// no line break of any kind and no unquoted double quote reaches the file,
// and no cell starts as a spreadsheet formula. A line of such cells always
// splits back into the same columns.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "log/traffic_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string cell = TrafficTsvCell(text);
    for (char c : cell) {
        const auto code = static_cast<unsigned char>(c);
        FUZZ_CHECK(code >= 0x20 && code != 0x7F);
    }
    FUZZ_CHECK(cell.find("\xC2\x85") == std::string::npos);      // NEL
    FUZZ_CHECK(cell.find("\xE2\x80\xA8") == std::string::npos);  // line separator
    FUZZ_CHECK(cell.find("\xE2\x80\xA9") == std::string::npos);  // paragraph separator
    if (cell.find('"') != std::string::npos) {
        // Quoted whole, every quote inside doubled.
        FUZZ_CHECK(cell.size() >= 2 && cell.front() == '"' && cell.back() == '"');
        const std::string_view inside = std::string_view(cell).substr(1, cell.size() - 2);
        for (std::size_t i = 0; i < inside.size(); ++i)
            if (inside[i] == '"')
                FUZZ_CHECK(i + 1 < inside.size() && inside[++i] == '"');
    }
    const std::size_t first = cell.size() > 0 && cell.front() == '"' ? 1 : 0;
    if (cell.size() > first && cell != "-")
        FUZZ_CHECK(std::string_view("=+-@").find(cell[first]) == std::string_view::npos);
    return 0;
}
