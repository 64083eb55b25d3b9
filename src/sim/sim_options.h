#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// morvane-sim's command line.
struct SimFaultRequest {
    enum class Kind { Loss, Delay, Silent, Gone, Bell, NoAck };
    Kind kind = Kind::Loss;
    std::string target;  // a device's target; empty for every device
    std::uint64_t value = 0;  // percent, milliseconds, or commands before going
};

struct SimGatewayRequest {
    std::uint32_t address = 0;  // host byte order
    std::string name;           // dotted decimal
};

struct SimOptions {
    std::vector<SimGatewayRequest> gateways;
    std::vector<std::string> serials;   // a path, or "pty"
    std::vector<std::string> adapters;  // the same
    int baud = 115200;
    std::string statePath;
    std::vector<SimFaultRequest> faults;
    std::uint32_t seed = 1;
    bool quiet = false;

    // morvane-sim check STATE SET LIST
    bool check = false;
    std::string checkState, checkSet, checkList;
};

inline constexpr std::size_t kMostSimGateways = 65536;
inline constexpr const char* kNewPty = "pty";

struct SimOptionsRead {
    std::optional<SimOptions> options;
    std::string error;  // a usage error, for standard error
    bool help = false;
};

SimOptionsRead ReadSimOptions(const std::vector<std::string>& args);
extern const char* const kSimUsage;
