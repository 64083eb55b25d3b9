#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/command_meaning.h"

// The Tavik-510 gateway's own commands, as row 1 shows them.

// "FC 01": the address command before any number of the new address.
std::string GatewayAddressHead();

// The numbers of a dotted address as the new-address field is read: up to
// three dots close a part each; once three parts are taken, all the rest of
// the text (further dots included) is the fourth. With fewer than three dots
// the characters after the last dot are not taken. Each part is a signed
// decimal as ReadDecimalInt reads it, so an empty part gives 0.
std::vector<std::int32_t> ParseAddressNumbers(std::string_view text);

// "FC 01 " followed by "%02X " per number of the text.
std::string ComposeAddressCommand(std::string_view text);

// "FC 02 %02X" with the CAN rate list's item index.
std::string GatewayCanRateCommand(int rateIndex);

// "FC 03 00" for the LED list's first item, "FC 03 FF" for its second,
// nothing for no item.
std::string GatewayLedCommand(int selection);

// The gateway's address command, as its send button tells it: at least two
// bytes, the second 01, whatever the first.
bool IsAddressCommand(std::span<const std::uint8_t> bytes);
// Why an address command may not go to the gateway (fewer than six bytes, or
// a new address ending in 0, which no gateway can take); empty when it goes
// or when the bytes are no address command.
std::string_view AddressCommandFault(std::span<const std::uint8_t> bytes);
// The words the window shows for such a refusal.
inline constexpr std::string_view kBadAddressMessage = "IP 설정이 잘못되었습니다.";

// A gateway command read back: FC 01 with four address bytes, FC 02 with a
// rate of the CAN list, FC 03 with 00 or FF; anything else is unknown.
CommandMeaning DecodeGatewayCommand(std::span<const std::uint8_t> bytes);
