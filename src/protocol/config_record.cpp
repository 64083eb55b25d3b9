#include "protocol/config_record.h"

#include <algorithm>
#include <vector>

#include "protocol/meaning_phrases.h"
#include "protocol/meaning_words.h"
#include "protocol/tavik_protocol.h"
#include "base/codec.h"

namespace {


// Padding goes on the right: "1" reads as "10" and gives 0x10, not 0x01.
char CharAt(std::string_view text, std::size_t pos) { return pos < text.size() ? text[pos] : '0'; }

}  // namespace

bool HasConfigRecord(int category) { return category >= 0 && category <= kCategorySendPeriod; }

void WriteConfigHeader(ConfigRecord& record, int category)
{
    // Also keeps a negative category, or one past the send period, from indexing the code table.
    if (!HasConfigRecord(category))
        return;
    record[0] = tavik::kConfigRecord;
    record[1] = tavik::kConfigCategoryCodes[static_cast<std::size_t>(category)];
}

void SetCanRateBits(ConfigRecord& record, int selection)
{
    record[2] = static_cast<std::uint8_t>((record[2] & 0xF0) | (selection & 0x0F));
}

void SetFrameFormatBit(ConfigRecord& record, int selection)
{
    record[2] = static_cast<std::uint8_t>((record[2] & ~0x10) | ((selection & 0x01) << 4));
}

void SetResponseKindBits(ConfigRecord& record, int selection)
{
    // Keeps bits 0 to 4. With byte 0x16 and selection 2 the code is 4, shifted to 0x80, and the
    // byte becomes 0x96.
    record[2] = static_cast<std::uint8_t>((record[2] & 0x1F) | (((selection + 2) & 0x07) << 5));
}

std::uint8_t RawDigitValue(char c)
{
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    // The subtraction wraps for characters below '0': a blank, 0x20, gives 0xF0.
    return static_cast<std::uint8_t>(static_cast<unsigned char>(c) - 0x30u);
}

void ApplyConfigValueText(ConfigRecord& record, int category, std::string_view text)
{
    switch (category) {
    case kCategoryReceiveAddress:
    case kCategorySendAddress:
        // The low digit isn't limited to 15, so it can carry into the high one: "1G" is 16 + 23 =
        // 39, or 0x27.
        for (std::size_t k = 0; k < 4; ++k)
            record[2 + k] = static_cast<std::uint8_t>(16 * HexDigitValue(CharAt(text, 2 * k)) +
                                                      RawDigitValue(CharAt(text, 2 * k + 1)));
        break;
    case kCategorySendData:
        // Five bytes, as the length byte comes before the four data bytes.
        for (std::size_t k = 0; k < 5; ++k)
            record[2 + k] = static_cast<std::uint8_t>(16 * HexDigitValue(CharAt(text, 2 * k)) +
                                                      HexDigitValue(CharAt(text, 2 * k + 1)));
        break;
    case kCategorySendPeriod: {
        // Unsigned, so that the shift is plain even for a negative number. The high byte goes
        // first, 1000 giving 03 E8, and anything above 16 bits is dropped.
        const auto period = static_cast<std::uint32_t>(ReadDecimalInt(text));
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
        // A length of 2 shows 5 bytes: class, category, length and two data bytes. A length above
        // the data that fits shows the whole record.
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

CommandMeaning DecodeConfigRecord(std::span<const std::uint8_t> b)
{
    using C = SettingList;
    using Kind = CommandMeaning::Kind;
    if (b.size() < 2 || b[0] != tavik::kConfigRecord)
        return {};
    // The category's index in the window's list is its code's place.
    const auto& codes = tavik::kConfigCategoryCodes;
    const auto code = std::find(codes.begin(), codes.end(), b[1]);
    const int index = static_cast<int>(code - codes.begin());
    const std::string category = code == codes.end() ? std::string() : ListItemText(C::ConfigCategory, index);
    if (index == kCategoryCommunication && b.size() == 3) {
        const int rate = b[2] & 0x0F;
        const int format = (b[2] >> 4) & 0x01;
        const int reply = b[2] >> 5;
        return MakeMeaning(Kind::ConfigCommunication, {rate, format, reply}, {},
                           category + std::string(phrase::kCommunicationCan) + ListItemText(C::CanSpeed, rate) + ", " +
                               ListItemText(C::FrameFormat, format) + ", " +
                               ListItemText(C::ResponseKind, reply - 2, reply));
    }
    if ((index == kCategoryReceiveAddress || index == kCategorySendAddress) && b.size() == 6) {
        const std::vector<std::uint8_t> address(b.begin() + 2, b.end());
        return MakeMeaning(index == kCategoryReceiveAddress ? Kind::ConfigReceiveAddress : Kind::ConfigSendAddress,
                           {}, address, category + ": " + HexText(address, ""));
    }
    if (index == kCategorySendData && b.size() >= 3) {
        const std::size_t shown = std::min<std::size_t>(b[2], tavik::kConfigSendDataShown);
        if (b.size() != 3 + shown)
            return {};
        const std::vector<std::uint8_t> data(b.begin() + 3, b.end());
        // The length as the window's value field takes it: two hex digits.
        return MakeMeaning(Kind::ConfigSendData, {b[2]}, data,
                           category + std::string(phrase::kSendDataLength) + HexText(b.subspan(2, 1)) +
                               (data.empty() ? "" : std::string(phrase::kSendDataBytes) + HexText(data)));
    }
    if (index == kCategorySendPeriod && b.size() == 4) {
        const int period = b[2] * 256 + b[3];
        return MakeMeaning(Kind::ConfigSendPeriod, {period}, {}, category + ": " + std::to_string(period));
    }
    return {};
}
