#pragma once

#include <string>

#include "transport/port_settings_text.h"

// Which device each COM number of the port list names, as the user chose it
// in the port settings: kept in $XDG_CONFIG_HOME/Morvane/ports.conf, one
// "COM<n>=<device path>" line each. A stable /dev/serial/by-id name keeps
// COMn the same adapter across re-plugging and reboots.

// $XDG_CONFIG_HOME/Morvane/ports.conf, or ~/.config/Morvane/ports.conf.
std::string PortSettingsPath();

// The mapping in the file. A missing file is an empty mapping; a file that
// cannot be read, is no regular file (a FIFO, a device), is larger than a
// settings file can be or is damaged gives an empty mapping and the reason.
// Reading never blocks.
// The CAN adapters marked in it go to adapters when given.
PortMapping LoadPortMapping(const std::string& path, std::string& problem, CanAdapterPorts* adapters = nullptr);

// Writes the whole mapping at once (a temporary file renamed over the old
// one): on failure, or for an entry the reader would refuse, the old file
// stays whole and the reason is returned.
bool SavePortMapping(const std::string& path, const PortMapping& mapping, std::string& why,
                     const CanAdapterPorts& adapters = {});

// The mapping the serial ports follow in this run.
void UseStoredPortMapping(PortMapping mapping, CanAdapterPorts adapters = {});
const PortMapping& StoredPortMapping();
const CanAdapterPorts& StoredCanAdapters();

// Loads the user's file into this run; a problem is reported on standard
// error and the file is then ignored, never fatal.
void LoadStoredPortMappingOrReport();
