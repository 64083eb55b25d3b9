#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/command_meaning.h"
#include "transport/traffic_observer.h"

// A command set: commands recorded once as the window sent them, to be sent
// again to device after device. Each step is one command on its route, with
// the settings it leaves open for each device to fill.

enum class StepRoute : std::uint8_t {
    Gateway,   // the gateway's own command, one datagram to its port 8000
    Envelope,  // a field device's command in a CAN frame envelope through the gateway
    Serial,    // a field device's command in an ASCII frame on a serial cable
};

// "gateway", "envelope", "serial": the route's name in a set file.
std::string_view RouteName(StepRoute route);
// Who the step's command is meant for.
CommandReceiver ReceiverOf(StepRoute route);
// True for the two routes that go as datagrams.
inline bool IsDatagramRoute(StepRoute route) { return route != StepRoute::Serial; }

// One setting of the step's command left open: its value comes from the
// device list's column of that name.
struct OpenValue {
    std::string setting;  // a name of SettingNames()
    std::string column;
};

struct CommandStep {
    StepRoute route = StepRoute::Gateway;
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

// How many times the window sends a command on a route: a gateway setting
// twice, back to back; the gateway's new address and every field-device
// command once.
int WindowCopies(StepRoute route, std::span<const std::uint8_t> bytes);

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
