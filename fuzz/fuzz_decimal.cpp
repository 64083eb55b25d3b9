// The typed-number reader agrees with the C library's reading, clamped to 32 bits.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_check.h"
#include "base/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::int32_t value = ReadDecimalInt(text);
    // Reference: strtoll on the text up to its first NUL, then clamped.
    errno = 0;
    long long reference = std::strtoll(text.c_str(), nullptr, 10);
    if (reference > INT32_MAX)
        reference = INT32_MAX;
    if (reference < INT32_MIN)
        reference = INT32_MIN;
    FUZZ_CHECK(value == reference);
    return 0;
}
