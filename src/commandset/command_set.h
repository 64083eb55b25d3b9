#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/command_meaning.h"
#include "protocol/command_route.h"
#include "protocol/send_policy.h"
#include "transport/traffic_observer.h"

// A command set: commands recorded once as the window sent them, to be sent
// again to device after device. Each step is one command on its route, with
// the settings it leaves open for each device to fill.

// One setting of the step's command left open: its value comes from the
// device list's column of that name.
struct OpenValue {
    std::string setting;  // a name of SettingNames()
    std::string column;
};

struct CommandStep {
    CommandRoute route = CommandRoute::Gateway;
    std::vector<std::uint8_t> bytes;  // the command, without envelope or frame
    int copies = 1;                   // times it goes out back to back
    std::vector<OpenValue> open;
    int line = 0;                     // where the step starts in its file; 0 when not read from one
};

struct CommandSet {
    std::vector<CommandStep> steps;
};

// The file format's version this program writes and reads.
inline constexpr int kCommandSetVersion = 1;
// The most copies of a step: the window sends a command twice at most.
inline constexpr int kMostCopies = 2;

// The step's command in the window's words, for its receiver.
std::string StepMeaning(const CommandStep& step);

// The steps the sends among these log events make, in order: each datagram
// or frame that went out whole, with the window's second copy of a gateway
// setting folded into its step. Refusals, failures, arrivals and events cut
// by the log's byte bound make no step.
std::vector<CommandStep> StepsFromEvents(std::span<const TrafficEvent> events);

// The device-list columns the set's open values name, each once, in the
// order they first appear.
std::vector<std::string> OpenColumns(const CommandSet& set);
