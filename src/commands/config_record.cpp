/*
 * Fills a configuration record byte by byte from the window's selections and text, then formats
 * the part its category uses as hex. WriteConfigHeader sets bytes 0 and 1, the bit setters and
 * ApplyConfigValueText fill from byte 2 on, and FormatConfigRecord cuts the record to the length
 * ConfigRecordLength gives.
 */
#include "commands/config_record.h"

#include <vector>

#include "protocol/tavik_protocol.h"
#include "transport/codec.h"

namespace {


// Reading past the end gives '0', so a short text is filled with zeros on the right: "12" as an
// address becomes 12 00 00 00.
char CharAt(std::string_view text, std::size_t pos) { return pos < text.size() ? text[pos] : '0'; }

}  // namespace

bool HasConfigRecord(int category) { return category >= 0 && category <= kCategorySendPeriod; }

void WriteConfigHeader(ConfigRecord& record, int category)
{
    // This check also keeps the index into the code table in range; for other categories the
    // record stays untouched.
    if (!HasConfigRecord(category))
        return;
    record[0] = tavik::kConfigRecord;
    record[1] = tavik::kConfigCategoryCodes[static_cast<std::size_t>(category)];
}

void SetCanRateBits(ConfigRecord& record, int selection)
{
    // Byte 2 is shared: bits 0 to 3 hold the rate, bit 4 the frame format, bits 5 to 7 the
    // response kind. Each setter clears its own bits alone, so their order does not matter.
    record[2] = static_cast<std::uint8_t>((record[2] & 0xF0) | (selection & 0x0F));
}

void SetFrameFormatBit(ConfigRecord& record, int selection)
{
    record[2] = static_cast<std::uint8_t>((record[2] & ~0x10) | ((selection & 0x01) << 4));
}

void SetResponseKindBits(ConfigRecord& record, int selection)
{
    // The stored number is the selection plus 2: selection 0 gives 0x40 in the top three bits.
    record[2] = static_cast<std::uint8_t>((record[2] & 0x1F) | (((selection + 2) & 0x07) << 5));
}

// Characters that are no hex digits are not refused: 'G' (0x47) gives 0x17.
std::uint8_t RawDigitValue(char c)
{
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    return static_cast<std::uint8_t>(static_cast<unsigned char>(c) - 0x30u);
}

void ApplyConfigValueText(ConfigRecord& record, int category, std::string_view text)
{
    switch (category) {
    case kCategoryReceiveAddress:
    case kCategorySendAddress:
        for (std::size_t k = 0; k < 4; ++k)
            record[2 + k] = static_cast<std::uint8_t>(16 * HexDigitValue(CharAt(text, 2 * k)) +
                                                      RawDigitValue(CharAt(text, 2 * k + 1)));
        break;
    case kCategorySendData:
        for (std::size_t k = 0; k < 5; ++k)
            record[2 + k] = static_cast<std::uint8_t>(16 * HexDigitValue(CharAt(text, 2 * k)) +
                                                      HexDigitValue(CharAt(text, 2 * k + 1)));
        break;
    case kCategorySendPeriod: {
        const auto period = static_cast<std::uint32_t>(ReadDecimalInt(text));
        // High byte first, and only the low 16 bits are kept: 1000 is stored as 03 E8.
        record[2] = static_cast<std::uint8_t>(period >> 8);
        record[3] = static_cast<std::uint8_t>(period);
        break;
    }
    default:
        break;
    }
}

int ConfigRecordLength(const ConfigRecord& record, int category)
{
    switch (category) {
    case kCategoryCommunication: return 3;
    case kCategoryReceiveAddress:
    case kCategorySendAddress: return 6;
    case kCategorySendData:
        // Byte 2 counts the data bytes after it, so a count of 2 makes 5 bytes with the three in
        // front. A count above the limit shows the whole record.
        return record[2] <= tavik::kConfigSendDataShown ? record[2] + 3 : static_cast<int>(tavik::kConfigRecordBytes);
    case kCategorySendPeriod: return 4;
    default: return 0;
    }
}

std::string FormatConfigRecord(const ConfigRecord& record, int category)
{
    const int length = ConfigRecordLength(record, category);
    std::string row;
    AppendHexBytes(row, std::vector<std::uint8_t>(record.begin(), record.begin() + length));
    return row;
}
