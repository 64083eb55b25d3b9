#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The window's port list (COM1 to COM12, chosen by their place in the
// list) with, beside each port this computer has, the name its system
// gives it: "COM5  USB Serial Port (COM5)". A port with no name, and one the
// computer does not have, stays as the list names it. The places stay as
// they are, so the choice still means the same port.
std::vector<std::string> PortListWithNames(std::span<const std::string_view> items,
                                           const std::map<int, std::string>& presentNames);
