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
// A state file is read whole (check): at most this much, which holds every
// gateway the simulator can play and the memory a read takes stays modest.
inline constexpr std::size_t kMostSimStateBytes = 48 * 1024 * 1024;

std::string WriteSimState(const SimPlant& plant);
// The state written whole in the file's place; false with why.
bool WriteSimStateFile(const std::string& path, const SimPlant& plant, std::string& why);
// Whether the rehearsal's state can be kept at path, tried before any device
// takes a command: not empty, no folder, and writable (the plant's state as
// it starts is written there, so a full disk is found now, not at the end).
// Temporary files a killed run left there are removed first. False with why.
bool PrepareSimStateFile(const std::string& path, const SimPlant& plant, std::string& why);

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
