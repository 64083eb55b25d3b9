#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/command_route.h"

// What goes on the wire for a command on its route, how many times, and
// what is refused, in the same words, for the window's send buttons, the
// set runner and morvanectl alike.

// The words a refusal shows in the window's box.
inline constexpr std::string_view kValueFaultMessage = "fault";

struct SendPlan {
    CommandRoute route = CommandRoute::Gateway;
    std::vector<std::uint8_t> wire;  // the datagram's payload, or the serial line's characters
    int copies = 1;                  // times it goes out back to back
};

struct SendRefusal {
    std::string_view message;  // the window's box: "fault", "IP 설정이 잘못되었습니다."
    std::string reason;        // what the log and the command line say beside it
};
// "IP 설정이 잘못되었습니다. (the new address ends in 0)"
std::string RefusalText(const SendRefusal& refusal);

struct PlannedSend {
    std::optional<SendPlan> plan;  // nothing when refused
    SendRefusal refusal;
};

// The command's wire bytes and copies on the route, or why it may not go:
// more bytes than the route carries (a serial or CAN frame 8, a datagram
// command 255; a longer command is refused, never cut to another command), or an
// address command the gateway cannot take.
PlannedSend PlanSend(CommandRoute route, std::span<const std::uint8_t> command);

// The most command bytes the route carries.
std::size_t MostCommandBytes(CommandRoute route);
// How many times the window sends a command on a route: a gateway setting
// twice, back to back; the gateway's new address and every field-device
// command once.
int CopiesOn(CommandRoute route, std::span<const std::uint8_t> command);
// The command as it goes on the wire: as it is to the gateway, in a CAN frame
// envelope through it, as the serial line's ASCII frame, or as the CAN
// adapter's frame line. No check: see PlanSend.
std::vector<std::uint8_t> WireBytes(CommandRoute route, std::span<const std::uint8_t> command);

// What a failed copy does to the copies after it: the window's send button
// tries each (each is a line of the log the user watches); a set stops the
// device at its first failure, which its report then names.
enum class AfterFailedCopy { GoOn, Stop };
