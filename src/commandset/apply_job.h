#pragma once

#include <cstdint>
#include <functional>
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
    int line = 0;                     // in the device list; for a typed target its place among them
    std::vector<WireCommand> commands;  // the set's steps for the device, planned once when it was checked
};

struct ApplyJob {
    SetPlan plan;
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

// What a window's "세트 적용" starts from: the set file, and either a device
// list file or targets typed in (separated by blanks, commas or semicolons).
// Every file is read and every device checked; the reason when anything is wrong.
ApplyJobMade PrepareApplyJob(const std::string& setPath, const std::string& listPath, std::string_view typedTargets,
                             bool sharedTargets);

// The same checks one device at a time, for a list read line by line: what
// it keeps per device is an eight-byte mark of its target, so a list of any
// length is checked in nearly the same memory.
class DeviceChecker {
public:
    // Nothing, with the reason, when an open value of the set is not among the columns.
    static std::optional<DeviceChecker> Make(const CommandSet& set, std::span<const std::string> columns,
                                              const ApplySource& source, std::string& why);

    // The device, checked; nothing with the reason (naming the list's line).
    std::optional<ApplyDevice> Check(std::string target, std::vector<std::string> values, int line,
                                     std::string& why);
    // The gateways named by host name, each once: look them up and hand the
    // answers to UseAddresses before Finish, so that a gateway named twice,
    // once by its address and once by a name, is found.
    std::vector<std::string> HostNames() const;
    void UseAddresses(const std::function<std::optional<in_addr>(const std::string& name)>& addressOf);
    // After the last device: false, with the reason, when a target was named twice.
    bool Finish(std::string& why);
    const SetPlan& Plan() const { return m_plan; }

private:
    DeviceChecker(const CommandSet& set, SetPlan plan, const ApplySource& source)
        : m_set(&set), m_plan(std::move(plan)), m_source(source)
    {
    }
    std::string Where(int line) const;

    const CommandSet* m_set;
    SetPlan m_plan;
    ApplySource m_source;
    std::vector<std::pair<std::uint64_t, int>> m_targets;  // a hash of each target's key, and its line
    std::vector<std::pair<std::string, std::size_t>> m_names;  // a host name as given, and its place in m_targets
    std::vector<WireCommand> m_commands;
};
