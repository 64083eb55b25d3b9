#pragma once

#include <string>

#include "sim/sim_options.h"
#include "sim/sim_plant.h"

// Puts each fault asked for on the devices it names (every device when it
// names none). False, with why, when a fault names no simulated device or
// does not fit it (BELL on anything but an adapter).
bool ApplySimFaults(const SimOptions& options, CSimPlant& plant, std::string& why);

// "slcan:" and the adapter's line, as a device list names it.
std::string AdapterTarget(const std::string& line);
