// HexDigitValue and ParseCommandRow: any text gives ceil(L / 3) bytes, and
// every byte sequence the composers write reads back unchanged.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "base/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::uint8_t> bytes = ParseCommandRow(text);
    FUZZ_CHECK(bytes.size() == (size + 2) / 3);
    for (char c : text)
        FUZZ_CHECK(HexDigitValue(c) < 16);

    // The input as bytes, written the composers' way, reads back the same.
    const std::vector<std::uint8_t> original(data, data + size);
    std::string row;
    AppendHexBytes(row, original);
    FUZZ_CHECK(row.size() == 3 * size);
    FUZZ_CHECK(ParseCommandRow(row) == original);
    FUZZ_CHECK(IsReadableRowText(row));
    if (!row.empty()) {
        row.pop_back();
        FUZZ_CHECK(ParseCommandRow(row) == original);
    }
    return 0;
}
