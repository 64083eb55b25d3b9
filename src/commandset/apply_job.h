#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commandset/command_set.h"
#include "commandset/device_list.h"
#include "commandset/set_plan.h"
#include "commandset/target.h"

// A set and the devices it goes to, checked before anything is sent: every
// target is one the set's routes can reach, no device is named twice (where
// they go at once), and every device's values compose its commands.
struct ApplyDevice {
    Target target;
    std::vector<std::string> values;  // one per column
    int line = 0;                     // in the device list; 0 for a typed target
};

struct ApplyJob {
    CSetPlan plan;
    std::vector<std::string> columns;
    std::vector<ApplyDevice> devices;
};

struct ApplyJobMade {
    std::optional<ApplyJob> job;
    std::string error;  // naming the file, line and value
};

struct ApplySource {
    std::string_view setName;
    const DeviceList* list = nullptr;  // or typed targets, which give no values
    std::string_view listName;
    std::span<const std::string> targets;
    // Devices that share an address are plugged in one after the other; elsewhere a target named twice is a mistake.
    bool sharedTargets = false;
};

ApplyJobMade MakeApplyJob(const CommandSet& set, const ApplySource& source);
