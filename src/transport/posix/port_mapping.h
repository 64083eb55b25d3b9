#pragma once

#include <map>
#include <string>

// Which device each COM number of the port list names, as the user chose it
// in the port settings: kept in $XDG_CONFIG_HOME/Morvane/ports.conf, one
// "COM<n>=<device path>" line each. A stable /dev/serial/by-id name keeps
// COMn the same adapter across re-plugging and reboots.
using PortMapping = std::map<int, std::string>;

// $XDG_CONFIG_HOME/Morvane/ports.conf, or ~/.config/Morvane/ports.conf.
std::string PortSettingsPath();

// The mapping in the file. A missing file is an empty mapping; a file that
// cannot be read or is damaged gives an empty mapping and the reason.
PortMapping LoadPortMapping(const std::string& path, std::string& problem);

// Writes the whole mapping at once (a temporary file renamed over the old
// one): on failure the old file stays whole and the reason is returned.
bool SavePortMapping(const std::string& path, const PortMapping& mapping, std::string& why);

// The mapping the serial ports follow in this run.
void UseStoredPortMapping(PortMapping mapping);
const PortMapping& StoredPortMapping();

// Loads the user's file into this run; a problem is reported on standard
// error and the file is then ignored, never fatal.
void LoadStoredPortMappingOrReport();
