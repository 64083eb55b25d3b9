#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commandset/apply_job.h"
#include "commandset/device_source.h"

// The devices of a run, every one checked before any is sent (its target,
// its values, no device named twice, not even under two names), then given
// again one by one exactly as they were checked: a list changed on disk in
// between (a row edited, rows added) stops the run where it differs, and
// nothing unchecked is sent. Of each device only an eight-byte mark is
// kept, so a list of any length is checked in nearly the same memory.
class CheckedDevices {
public:
    using SourceOpener = std::function<std::unique_ptr<DeviceSource>(std::string& why)>;
    // Gateways named by host name: all looked up at once, then each one's address.
    struct NameBook {
        std::function<void(const std::vector<std::string>& names)> lookUp;
        std::function<std::optional<in_addr>(const std::string& name)> addressOf;
    };

    // Reads the source whole and checks it; nothing, with the reason, when
    // anything is wrong. The first Next opens it again for sending.
    static std::optional<CheckedDevices> Check(const CommandSet& set, const std::vector<std::string>& columns,
                                                const ApplySource& where, const SourceOpener& openSource,
                                                const NameBook& names, std::string& why);

    // The next device as it was checked; false at the end (why empty) or
    // where the source no longer gives what was checked (why says so).
    bool Next(ApplyDevice& device, std::string& why);
    const SetPlan& Plan() const { return m_sending.Plan(); }

private:
    CheckedDevices(DeviceChecker sending, SourceOpener openSource, std::vector<std::uint64_t> marks,
                    std::string sourceName)
        : m_sending(std::move(sending)),
          m_openSource(std::move(openSource)),
          m_marks(std::move(marks)),
          m_sourceName(std::move(sourceName))
    {
    }

    DeviceChecker m_sending;
    SourceOpener m_openSource;
    std::unique_ptr<DeviceSource> m_source;
    std::vector<std::uint64_t> m_marks;  // each device as checked, in order
    std::string m_sourceName;
    std::size_t m_next = 0;
    bool m_typed = false;
    std::vector<ApplyDevice> m_kept;  // typed targets, as checked
};
