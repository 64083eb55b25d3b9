/*
 * Splits a dotted address into numbers and writes them in hex after a fixed head, with a space
 * after each number, the last included.
 */
#include "commands/address_command.h"

#include "transport/codec.h"

std::vector<std::int32_t> ParseAddressNumbers(std::string_view text)
{
    std::vector<std::int32_t> numbers;
    std::size_t partStart = 0;
    // Stopping at three numbers leaves the rest in one part: "1.2.3.4.5" hands "4.5" to the last
    // read.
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

std::string ComposeAddressCommand(std::string_view text)
{
    std::string row = "FC 01 ";
    for (std::int32_t number : ParseAddressNumbers(text)) {
        AppendHex(row, static_cast<std::uint32_t>(number));
        row.push_back(' ');
    }
    return row;
}
