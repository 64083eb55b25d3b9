// The configuration value decoders: every category and text gives a record
// row of the category's length that reads back as the record.
#include <cstdint>
#include <string_view>

#include "protocol/config_record.h"
#include "fuzz/fuzz_check.h"
#include "base/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int category = static_cast<int>(data[0] % 8) - 1;  // -1 to 6
    ConfigRecord record{};
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<std::uint8_t>(data[1] * (i + 1));  // whatever earlier edits left
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    WriteConfigHeader(record, category);
    SetCanRateBits(record, data[1]);
    ApplyConfigValueText(record, category, text);
    const int length = ConfigRecordLength(record, category);
    FUZZ_CHECK(length >= 0 && length <= 7);
    FUZZ_CHECK(HasConfigRecord(category) ? length >= 3 : length == 0);
    const std::string row = FormatConfigRecord(record, category);
    FUZZ_CHECK(row.size() == 3 * static_cast<std::size_t>(length));
    FUZZ_CHECK(IsReadableRowText(row));
    const std::vector<std::uint8_t> bytes = ParseCommandRow(row);
    FUZZ_CHECK(bytes == std::vector<std::uint8_t>(record.begin(), record.begin() + length));
    if (HasConfigRecord(category))
        FUZZ_CHECK(bytes[0] == 0x10);
    return 0;
}
