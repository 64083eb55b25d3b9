#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "commandset/command_set.h"
#include "protocol/command_settings.h"
#include "protocol/send_policy.h"

// One command ready for the wire, as the send policy plans it: the
// datagram's payload or the serial frame's characters, and how many times it goes out.
using WireCommand = SendPlan;

// A set made ready for devices whose open values come in the given columns:
// each step without open values is put on the wire once for all devices; a
// step with open values is composed per device, as the window composes it.
class SetPlan {
public:
    // Nothing, with the reason, when an open value names a column that is not given.
    static std::optional<SetPlan> Make(const CommandSet& set, std::span<const std::string> columns,
                                        std::string& why);

    // One device's commands, in the set's order, from its values (one per
    // column). False, with the reason naming the column and value, when a
    // value is not one its setting takes.
    bool ForDevice(std::span<const std::string> values, std::vector<WireCommand>& out, std::string& why) const;

    std::size_t StepCount() const { return m_steps.size(); }
    // The route every step takes, where they share one kind of target.
    bool NeedsDatagrams() const { return m_needsDatagrams; }
    bool NeedsSerial() const { return m_needsSerial; }

private:
    struct OpenColumn {
        std::string setting;
        std::size_t column;
    };
    struct PlannedStep {
        CommandStep step;
        CommandMeaning meaning;  // the command read once, its open settings filled per device
        std::vector<OpenColumn> open;
        WireCommand fixed;  // the wire form when nothing is open
    };

    std::vector<PlannedStep> m_steps;
    std::vector<std::string> m_columns;
    bool m_needsDatagrams = false;
    bool m_needsSerial = false;
};
