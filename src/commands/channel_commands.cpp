#include "commands/channel_commands.h"

#include "transport/codec.h"

std::uint8_t ChannelByte(int modeNumber, int baudIndex)
{
    return static_cast<std::uint8_t>(((modeNumber & 0x0F) << 4) | (baudIndex & 0x0F));
}

std::string ChannelCommand(std::uint8_t channelByte, std::int32_t count)
{
    std::string row = "20 00 ";
    AppendHex(row, channelByte);
    row.push_back(' ');
    AppendHex(row, static_cast<std::uint32_t>(count));
    return row;
}

std::string DataTypeCommand(int dataTypeSelection)
{
    std::string row = "20 20 ";
    AppendHex(row, static_cast<std::uint32_t>(dataTypeSelection + 1));
    row += " 00";
    return row;
}

std::string DataTypeValueCommand(std::string_view row3, std::int32_t value)
{
    std::string row(row3.substr(0, 8));
    row.push_back(' ');
    AppendHex(row, static_cast<std::uint32_t>(value));
    return row;
}

bool IsValueCommandInRange(std::int32_t value) { return static_cast<std::uint32_t>(value) <= 10; }

std::string ValueCommand(std::int32_t value)
{
    std::string row = "80 ";
    AppendHex(row, static_cast<std::uint32_t>(value));
    return row;
}
