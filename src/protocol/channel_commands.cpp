/*
 * Builds the text rows for a field device's serial channel and reads their bytes back into a
 * meaning. The builders give hex text and check no ranges; IsValueCommandInRange is a separate
 * test for the caller. DecodeChannelCommand goes by the first byte, then by the second and the
 * exact length, and gives an empty meaning for what it does not know.
 */
#include "protocol/channel_commands.h"

#include "protocol/meaning_phrases.h"
#include "protocol/meaning_words.h"
#include "protocol/tavik_protocol.h"
#include "base/codec.h"

std::uint8_t ChannelByte(int modeNumber, int baudIndex)
{
    // Each number is cut to four bits: mode 3 with baud index 5 gives 0x35, and mode 17 gives the
    // same high nibble as mode 1.
    return static_cast<std::uint8_t>(((modeNumber & 0x0F) << 4) | (baudIndex & 0x0F));
}

namespace {

// "%02X %02X " of a command's first two bytes.
std::string Head(std::uint8_t command, std::uint8_t code)
{
    std::string row;
    AppendHexBytes(row, {command, code});
    return row;
}

}  // namespace

std::string ChannelCommand(std::uint8_t channelByte, std::int32_t count)
{
    std::string row = Head(tavik::kChannelCommand, tavik::kChannelModeBaud);
    AppendHex(row, channelByte);
    row.push_back(' ');
    // A negative count prints as its 32-bit pattern: -1 becomes FFFFFFFF.
    AppendHex(row, static_cast<std::uint32_t>(count));
    return row;
}

std::string DataTypeCommand(int dataTypeSelection)
{
    std::string row = Head(tavik::kChannelCommand, tavik::kChannelDataType);
    AppendHex(row, static_cast<std::uint32_t>(dataTypeSelection + 1));
    row += " 00";
    return row;
}

std::string DataTypeValueCommand(std::string_view row3, std::int32_t value)
{
    // Eight characters are three bytes with the blanks between them: "20 20 02 00" with value 5
    // becomes "20 20 02 05".
    std::string row(row3.substr(0, 8));
    row.push_back(' ');
    AppendHex(row, static_cast<std::uint32_t>(value));
    return row;
}

// A negative turns into a very large unsigned number, so one comparison refuses both ends.
bool IsValueCommandInRange(std::int32_t value) { return static_cast<std::uint32_t>(value) <= tavik::kValueMax; }

std::string ValueCommand(std::int32_t value)
{
    std::string row;
    AppendHexBytes(row, {tavik::kValueCommand});
    AppendHex(row, static_cast<std::uint32_t>(value));
    return row;
}

CommandMeaning DecodeChannelCommand(std::span<const std::uint8_t> b)
{
    using C = SettingList;
    using Kind = CommandMeaning::Kind;
    if (b.size() < 2)
        return {};
    if (b[0] == tavik::kValueCommand) {
        if (b.size() == 2 && b[1] <= tavik::kValueMax)
            return MakeMeaning(Kind::ChannelValue, {b[1]}, {}, std::string(phrase::kValue) + std::to_string(b[1]));
        return {};
    }
    if (b[0] != tavik::kChannelCommand)
        return {};
    if (b[1] == tavik::kChannelModeBaud && b.size() == 4) {
        // 0x35 reads as mode 3 and baud index 5. The list counts from 0 and modes from 1, hence
        // mode - 1 below.
        const int mode = b[2] >> 4;
        const int baud = b[2] & 0x0F;
        return MakeMeaning(Kind::ChannelModeBaud, {mode, baud, b[3]}, {},
                           std::string(phrase::kChannel) + ListItemText(C::Mode, mode - 1, mode) + ", " + BaudText(baud) +
                               std::string(phrase::kCount) + std::to_string(b[3]));
    }
    if (b[1] == tavik::kChannelDataType && b.size() == 4)
        return MakeMeaning(Kind::ChannelDataType, {b[2], b[3]}, {},
                           std::string(phrase::kDataType) + ListItemText(C::DataType, b[2] - 1, b[2]) + std::string(phrase::kDataTypeValue) + std::to_string(b[3]));
    return {};
}
