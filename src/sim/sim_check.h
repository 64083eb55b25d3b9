#pragma once

#include <span>
#include <string>
#include <vector>

#include "commandset/command_set.h"
#include "commandset/device_list.h"
#include "sim/sim_state_file.h"

// Whether each device of a list holds what a set sent with the list would
// have left it holding, read from the simulator's state file: a sender
// cannot tell by itself (a datagram has no reply), the simulator can.
struct SimCheckResult {
    enum class Verdict { Same, Differs, Missing };
    std::string target;
    Verdict verdict = Verdict::Same;
    std::vector<std::string> differences;  // "field count: should hold 5, holds 3"
};

std::string_view VerdictWord(SimCheckResult::Verdict verdict);  // same | differs | missing

// One result per device of the list, in its order; false with why when a
// device's values do not compose (a value its setting does not take).
bool CheckDevices(const CommandSet& set, const DeviceList& list, std::span<const SimStateDevice> state,
                  std::vector<SimCheckResult>& results, std::string& why);
