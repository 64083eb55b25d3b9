/*
 * Composes the gateway's command rows for address, CAN rate and LED as hex text. Each starts with
 * the gateway command byte and a code for the setting; the address row takes its numbers from
 * ParseAddressNumbers.
 */
#include "commands/gateway_commands.h"

#include "protocol/tavik_protocol.h"
#include "transport/codec.h"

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
    // Without a third dot the text after the last one is dropped: "10.0.5" gives 10 and 0.
    if (numbers.size() == 3)
        numbers.push_back(ReadDecimalInt(text.substr(partStart)));
    return numbers;
}

std::string GatewayAddressHead()
{
    std::string row;
    AppendHexBytes(row, {tavik::kGatewayCommand, tavik::kGatewayAddress});
    // AppendHexBytes leaves a space after the last byte; it is removed so that the head ends in a
    // digit, and ComposeAddressCommand puts its own back.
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
    // The index is written as given, with no range check.
    AppendHex(row, static_cast<std::uint32_t>(rateIndex));
    return row;
}

std::string GatewayLedCommand(int selection)
{
    // Any other selection gives an empty row, which a caller must tell from a command.
    if (selection != 0 && selection != 1)
        return {};
    std::string row;
    AppendHexBytes(row, {tavik::kGatewayCommand, tavik::kGatewayLed});
    AppendHex(row, selection == 0 ? tavik::kLedOff : tavik::kLedOn);
    return row;
}
