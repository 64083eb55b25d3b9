#pragma once

#include <cstdint>
#include <string>

#include "sim/sim_options.h"
#include "sim/sim_plant.h"

// Puts each fault asked for on the devices it names (every device when it
// names none). False, with why, when a fault names no simulated device or
// does not fit it (BELL on anything but an adapter).
bool ApplySimFaults(const SimOptions& options, SimPlant& plant, std::string& why);

// "slcan:" and the adapter's line, as a device list names it.
std::string AdapterTarget(const std::string& line);

// False, with why, when one line is named twice (x and ./x, a link and what
// it leads to, an adapter's line and a field device's): the simulator would
// answer itself for ever. Each "pty" is a line of its own.
bool LinesGivenOnce(const SimOptions& options, std::string& why);

// Whether a gateway may answer a datagram from this port. Gateways answer
// from their port 8000, so a datagram from a port 8000 may be an answer
// itself (a forged one from a simulated gateway): answering it could start
// an exchange without end. Taken, never answered.
inline bool MayAnswerDatagramFrom(std::uint16_t port) { return port != 8000; }
