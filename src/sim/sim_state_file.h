#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/sim_plant.h"

// What every simulated device holds, as a TOML file: one [[device]] table
// for each device that holds a setting, named by the target a device list
// names it by and which device there it is, its settings under the names a
// command set gives them; and what the simulator counted.
//
//   format = "morvane-sim-state"
//   version = 1
//
//   [counts]
//   taken = 12
//   ...
//
//   [[device]]
//   target = "192.168.0.8"     # a gateway's address, a serial line's path, "slcan:" and an adapter's
//   device = "gateway"         # gateway | field | adapter
//   address = "192.168.0.21"
//
// A device that took nothing has no table.

inline constexpr int kSimStateVersion = 1;
inline constexpr std::size_t kMostSimStateBytes = 256 * 1024 * 1024;

std::string WriteSimState(const CSimPlant& plant);

struct SimStateDevice {
    std::string target;
    std::string device;
    std::vector<std::pair<std::string, std::string>> settings;
};

struct SimStateRead {
    std::optional<std::vector<SimStateDevice>> devices;
    std::string error;  // "FILE:LINE: what is wrong"
};

SimStateRead ReadSimState(std::string_view text, std::string_view fileName);
