// Both protocol builders: the lines carry exactly the protocol bytes, six to
// a line under numbered headers, and the receive builder's marked span is the
// typed text up to its first apostrophe.
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/protocol_lines.h"
#include "fuzz/fuzz_check.h"
#include "base/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int packing = static_cast<int>(data[0] % 3) - 1;  // none, ASCII, HEX
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::vector<std::uint8_t> bytes = SendProtocolBytes(text, packing);
    FUZZ_CHECK(bytes.size() == (packing == kPackingHex ? text.size() / 2 : text.size()));
    for (std::uint8_t header : {kSendLineHeader, kReceiveLineHeader}) {
        const std::vector<std::string> lines = ProtocolLines(bytes, header);
        FUZZ_CHECK(lines.size() == bytes.size() / 6 + 1);
        std::vector<std::uint8_t> carried;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            FUZZ_CHECK(IsReadableRowText(lines[k]));
            const std::vector<std::uint8_t> line = ParseCommandRow(lines[k]);
            FUZZ_CHECK(line.size() >= 2 && line.size() <= 8);
            FUZZ_CHECK(line[0] == 0x20 && line[1] == header + k % 16);
            FUZZ_CHECK(k + 1 == lines.size() || line.size() == 8);
            carried.insert(carried.end(), line.begin() + 2, line.end());
        }
        FUZZ_CHECK(carried == bytes);
    }

    const std::string wrapped = WrapReceiveText(text);
    FUZZ_CHECK(wrapped.size() == text.size() + 6);
    const std::size_t apostrophe = text.find('\'');
    const std::size_t typed = apostrophe == std::string_view::npos ? text.size() : apostrophe;
    FUZZ_CHECK(MarkedSpanCount(wrapped) - 1 == static_cast<int>(typed));
    return 0;
}
