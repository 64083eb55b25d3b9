#pragma once

#include <string>
#include <vector>

// The other programs that hold a device open, as "name (pid N)", found by
// looking through the descriptors of the processes this user may see. This
// process itself is never counted: it holds a port only once, through the
// descriptor it is asking about. Nor is the program behind a pseudo-terminal
// that holds both of its sides: that is the device, not another user of it.
std::vector<std::string> OtherDeviceHolders(const std::string& devicePath);

// The holders joined for a message: "minicom (pid 812), screen (pid 990)".
std::string JoinHolders(const std::vector<std::string>& holders);
