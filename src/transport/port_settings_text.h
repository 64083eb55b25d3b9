#pragma once

#include <map>
#include <string>
#include <string_view>

#include "protocol/slcan.h"

// The text of the port settings file: one "COM<n>=<device path>" line per
// port the user mapped, '#' lines for people. Reading and writing share one
// rule for what a line may hold, so the program never writes a file it would
// not read back.
using PortMapping = std::map<int, std::string>;
// The ports the user marked as a CAN adapter (slcan), with the bus's bit
// rate: "CAN<n>=<rate>" lines ("CAN3=500k"). A port without one is no adapter.
using CanAdapterPorts = std::map<int, CanBitRate>;

inline constexpr int kFirstMappedPort = 1;
inline constexpr int kLastMappedPort = 12;  // the port list offers COM1 to COM12
// A settings file is a dozen short lines; anything far larger is not one.
inline constexpr std::size_t kPortSettingsMaxBytes = 64 * 1024;
inline constexpr std::size_t kDevicePathMaxBytes = 4095;

// Why a device path cannot be stored for a port (empty when it can): not a
// path nor the name of a line elsewhere (serial_places.h), too long, or
// holding a control character (a line break would forge another port's line).
std::string DevicePathProblem(std::string_view device);

// The mapping in the text. On a line that breaks the rule, an empty mapping
// and the problem, naming the line ("line 3: ...").
// The adapters' lines go to adapters when given.
PortMapping ParsePortSettings(std::string_view text, std::string& problem, CanAdapterPorts* adapters = nullptr);

// The file's text for the mapping; empty with the reason when an entry
// breaks the rule.
std::string FormatPortSettings(const PortMapping& mapping, std::string& problem,
                               const CanAdapterPorts& adapters = {});
