#pragma once

#include <map>
#include <string>
#include <string_view>

// The COM ports this computer has now, by number, each with its name as
// Windows shows it ("USB Serial Port (COM5)", an adapter's own name; empty
// where Windows knows the port but gives it no name): the Ports class of
// the device manager (SetupAPI), the registry's SERIALCOMM map of the
// serial drivers, and the DOS device names (where Wine's mapped ports are).
std::map<int, std::string> PresentSerialPorts(int highest);

// "COM5" read as 5; 0 for anything else.
int ComNumberOf(std::wstring_view name);
