#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The numbers of a dotted address as the new-address field is read: up to
// three dots close a part each; once three parts are taken, all the rest of
// the text (further dots included) is the fourth. With fewer than three dots
// the characters after the last dot are not taken. Each part is a signed
// decimal as ReadDecimalInt reads it, so an empty part gives 0.
std::vector<std::int32_t> ParseAddressNumbers(std::string_view text);

// "FC 01 " followed by "%02X " per number of the text.
std::string ComposeAddressCommand(std::string_view text);
