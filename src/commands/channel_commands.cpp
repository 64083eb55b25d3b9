/*
 * Builds the text rows of the channel and value commands from selections and numbers, taking the
 * command codes from the protocol header. Rows with a fixed two-byte start get it from Head, whose
 * trailing space lets the next byte be appended directly.
 */
#include "commands/channel_commands.h"

#include "protocol/tavik_protocol.h"
#include "transport/codec.h"

// The mode fills the upper four bits and the baud index the lower four: 2 and 5 give 0x25. Higher
// bits are dropped, so 17 counts as 1.
std::uint8_t ChannelByte(int modeNumber, int baudIndex)
{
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
    AppendHex(row, static_cast<std::uint32_t>(count));
    return row;
}

std::string DataTypeCommand(int dataTypeSelection)
{
    std::string row = Head(tavik::kChannelCommand, tavik::kChannelDataType);
    // Selections count from 0 and the byte from 1.
    AppendHex(row, static_cast<std::uint32_t>(dataTypeSelection + 1));
    row += " 00";
    return row;
}

std::string DataTypeValueCommand(std::string_view row3, std::int32_t value)
{
    // Eight characters are three hex pairs with the spaces between them: "AA BB CC DD" keeps "AA
    // BB CC". A shorter row is kept whole.
    std::string row(row3.substr(0, 8));
    row.push_back(' ');
    AppendHex(row, static_cast<std::uint32_t>(value));
    return row;
}

bool IsValueCommandInRange(std::int32_t value) { return static_cast<std::uint32_t>(value) <= tavik::kValueMax; }

std::string ValueCommand(std::int32_t value)
{
    std::string row;
    AppendHexBytes(row, {tavik::kValueCommand});
    AppendHex(row, static_cast<std::uint32_t>(value));
    return row;
}
