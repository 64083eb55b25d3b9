#pragma once

#include <cstdint>
#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/sim_held.h"
#include "sim/sim_options.h"
#include "sim/sim_plant.h"

// What a simulator run does the same on every platform, between its
// platform's sockets and lines: the gateways and the state file set up, and
// each command taken (at once, or held for its delay) by the device it came
// to, which answers through the platform's own calls.

// The gateways asked for, added to the plant: their addresses in order, or
// false with why (one given twice).
bool AddSimGateways(const SimOptions& options, SimPlant& plant, std::vector<std::uint32_t>& addresses,
                    std::string& why);
// A state file that could not be written would lose the whole rehearsal at
// its end: it is tried before the devices take anything.
bool SimStateCanBeWritten(const SimOptions& options, const SimPlant& plant, std::string& why);
// The state written at SIGUSR1 and at the end; what went wrong is said on standard error.
bool WriteSimStateOrSay(const SimOptions& options, const SimPlant& plant);

// How a device's answer and its going away reach the platform's line or socket.
struct SimPlatformCalls {
    // A gateway's answer to the datagram's sender.
    std::function<void(std::size_t gateway, std::span<const unsigned char> sender, std::span<const std::uint8_t> answer)>
        answerDatagram;
    // A line's device answers, or has gone away (its line is then closed).
    std::function<bool(SimPlant::DeviceKind kind, std::size_t index)> lineOpen;
    std::function<void(SimPlant::DeviceKind kind, std::size_t index, std::string_view answer)> answerLine;
    std::function<void(SimPlant::DeviceKind kind, std::size_t index)> closeLine;
};

class SimDelivery {
public:
    SimDelivery(SimPlant& plant, SimPlatformCalls calls) : m_plant(plant), m_calls(std::move(calls)) {}

    // A datagram to a gateway from `sender`: a sockaddr_in's bytes, whose
    // port (network order) follows its two-byte family on both platforms.
    void Datagram(std::size_t gateway, std::span<const unsigned char> sender, std::span<const std::uint8_t> payload);
    // Bytes read from a line's device.
    void LineBytes(SimPlant::DeviceKind kind, std::size_t index, std::span<const std::uint8_t> bytes);
    // The commands whose delay is over, taken now.
    void TakeDue();
    // Milliseconds until the next held command is due; -1 when none is held.
    int MsUntilNext() const { return m_held.MsUntilNext(SimClock::now()); }

private:
    using SimClock = std::chrono::steady_clock;
    void Deliver(std::size_t gateway, std::span<const unsigned char> sender, std::span<const std::uint8_t> payload);
    void DeliverLine(SimPlant::DeviceKind kind, std::size_t index, std::span<const std::uint8_t> bytes);

    SimPlant& m_plant;
    SimPlatformCalls m_calls;
    SimHeldCommands m_held;
};
