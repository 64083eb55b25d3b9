#include "protocol/gateway_commands.h"

#include "protocol/setting_lists.h"
#include "protocol/meaning_phrases.h"
#include "protocol/meaning_words.h"
#include "protocol/tavik_protocol.h"
#include "base/codec.h"

std::vector<std::int32_t> ParseAddressNumbers(std::string_view text)
{
    std::vector<std::int32_t> numbers;
    std::size_t partStart = 0;
    for (std::size_t pos = 0; pos < text.size() && numbers.size() < 3; ++pos) {
        if (text[pos] == '.') {
            numbers.push_back(ReadDecimalInt(text.substr(partStart, pos - partStart)));
            partStart = pos + 1;
        }
    }
    if (numbers.size() == 3)
        numbers.push_back(ReadDecimalInt(text.substr(partStart)));
    return numbers;
}

std::string GatewayAddressHead()
{
    std::string row;
    AppendHexBytes(row, {tavik::kGatewayCommand, tavik::kGatewayAddress});
    // AppendHexBytes leaves a space after each byte; the head is returned without the last one.
    row.pop_back();
    return row;
}

std::string ComposeAddressCommand(std::string_view text)
{
    std::string row = GatewayAddressHead() + " ";
    for (std::int32_t number : ParseAddressNumbers(text)) {
        AppendHex(row, static_cast<std::uint32_t>(number));
        row.push_back(' ');
    }
    return row;
}

std::string GatewayCanRateCommand(int rateIndex)
{
    std::string row;
    AppendHexBytes(row, {tavik::kGatewayCommand, tavik::kGatewayCanRate});
    AppendHex(row, static_cast<std::uint32_t>(rateIndex));
    return row;
}

std::string GatewayLedCommand(int selection)
{
    // No selection, such as -1, must not fall through to the "on" value below.
    if (selection != 0 && selection != 1)
        return {};
    std::string row;
    AppendHexBytes(row, {tavik::kGatewayCommand, tavik::kGatewayLed});
    AppendHex(row, selection == 0 ? tavik::kLedOff : tavik::kLedOn);
    return row;
}

CommandMeaning DecodeGatewayCommand(std::span<const std::uint8_t> b)
{
    using Kind = CommandMeaning::Kind;
    if (b.size() < 2 || b[0] != tavik::kGatewayCommand)
        return {};
    if (b[1] == tavik::kGatewayAddress && b.size() == tavik::kGatewayAddressLength) {
        const std::vector<int> address{b[2], b[3], b[4], b[5]};
        return MakeMeaning(Kind::GatewayAddress, address, {},
                           std::string(phrase::kGatewayAddress) + std::to_string(b[2]) + "." + std::to_string(b[3]) + "." +
                               std::to_string(b[4]) + "." + std::to_string(b[5]));
    }
    if (b[1] == tavik::kGatewayCanRate && b.size() == 3 && b[2] < ItemsOf(SettingList::CanSpeed).size())
        return MakeMeaning(Kind::GatewayCanRate, {b[2]}, {}, std::string(phrase::kGatewayCanRate) + ListItemText(SettingList::CanSpeed, b[2]));
    if (b[1] == tavik::kGatewayLed && b.size() == 3 && (b[2] == tavik::kLedOff || b[2] == tavik::kLedOn))
        return MakeMeaning(Kind::GatewayLed, {b[2]}, {},
                           std::string(phrase::kGatewayLed) + ListItemText(SettingList::Led, b[2] == tavik::kLedOff ? 0 : 1));
    return {};
}

bool IsAddressCommand(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 2 && bytes[1] == tavik::kGatewayAddress;
}

std::string_view AddressCommandFault(std::span<const std::uint8_t> bytes)
{
    if (!IsAddressCommand(bytes))
        return {};
    // This test must come before the last address byte is read below.
    if (bytes.size() < tavik::kGatewayAddressLength)
        return "an address command needs 6 bytes";
    if (bytes[tavik::kGatewayAddressLength - 1] == 0)
        return "the new address ends in 0";
    return {};
}
