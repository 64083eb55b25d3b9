// The serial frame and the CAN frame envelope around any command bytes.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "protocol/frames.h"

namespace {
// Holds only for '0' to '9' and 'A' to 'F', which the caller checks first: 'C' gives 67 - 65 + 10
// = 12.
int HexValue(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    const std::string frame = BuildSerialFrame(bytes);
    // A serial frame carries at most eight bytes and drops the rest: ten bytes in give n = 8 and a
    // frame of 27 characters.
    const std::size_t n = size < 8 ? size : 8;
    FUZZ_CHECK(frame.size() == 11 + 2 * n);
    FUZZ_CHECK(frame.compare(0, 9, "$00000614") == 0);
    FUZZ_CHECK(frame[9] == static_cast<char>('0' + n));
    FUZZ_CHECK(frame.back() == '#');
    for (std::size_t i = 0; i < n; ++i) {
        // Nine header characters and the count digit come first, so byte i has its two digits at
        // 10 + 2i and 11 + 2i.
        const char high = frame[10 + 2 * i];
        const char low = frame[11 + 2 * i];
        FUZZ_CHECK(((high >= '0' && high <= '9') || (high >= 'A' && high <= 'F')));
        FUZZ_CHECK(((low >= '0' && low <= '9') || (low >= 'A' && low <= 'F')));
        FUZZ_CHECK(HexValue(high) * 16 + HexValue(low) == bytes[i]);
    }

    const std::vector<std::uint8_t> envelope = BuildCanEnvelope(bytes);
    FUZZ_CHECK(envelope.size() == size + 5);
    FUZZ_CHECK(envelope[0] == 0 && envelope[1] == 0 && envelope[2] == 0x06 && envelope[3] == 0x14);
    // Unlike the serial frame, the envelope keeps every byte, but its length field is one byte and
    // wraps: 300 bytes are marked 44.
    FUZZ_CHECK(envelope[4] == static_cast<std::uint8_t>(size));
    FUZZ_CHECK(std::equal(bytes.begin(), bytes.end(), envelope.begin() + 5));
    return 0;
}
