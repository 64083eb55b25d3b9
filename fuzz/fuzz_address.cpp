// The new-address parser: an address in range always reads back as itself,
// and one out of range always shows a number the send refuses.
#include <cstdint>
#include <string_view>

#include "protocol/gateway_commands.h"
#include "fuzz/fuzz_check.h"
#include "base/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::int32_t> numbers = ParseAddressNumbers(text);
    FUZZ_CHECK(numbers.size() == 0 || numbers.size() == 1 || numbers.size() == 2 || numbers.size() == 4);
    const std::string row = ComposeAddressCommand(text);
    FUZZ_CHECK(row.rfind("FC 01 ", 0) == 0);
    FUZZ_CHECK(row.back() == ' ');

    bool inRange = true;
    for (std::int32_t n : numbers)
        inRange = inRange && n >= 0 && n <= 255;
    if (inRange) {
        const std::vector<std::uint8_t> bytes = ParseCommandRow(row);
        FUZZ_CHECK(bytes.size() == 2 + numbers.size());
        for (std::size_t i = 0; i < numbers.size(); ++i)
            FUZZ_CHECK(bytes[2 + i] == numbers[i]);
        FUZZ_CHECK(IsReadableRowText(row));
    } else {
        FUZZ_CHECK(HasOverwideNumber(row));
    }
    return 0;
}
