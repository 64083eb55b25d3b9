/*
 * Replays a command set on empty simulated devices, once for each row of the list, and compares
 * the settings they end up with to those read from a state file. CheckDevices indexes the state by
 * target and device name, composes each step with the row's values, and gives the decoded command
 * to the SimDevice its route reaches. Only settings the set leaves behind are compared, so
 * anything more that the state holds makes no difference.
 */
#include "sim/sim_check.h"

#include <map>
#include <utility>

#include "protocol/command_settings.h"
#include "sim/sim_device.h"

namespace {

// Which device of a target a step's route reaches.
std::string_view DeviceOf(CommandRoute route)
{
    return route == CommandRoute::Gateway ? "gateway" : "field";
}

}  // namespace

std::string_view VerdictWord(SimCheckResult::Verdict verdict)
{
    switch (verdict) {
    case SimCheckResult::Verdict::Same: return "same";
    case SimCheckResult::Verdict::Differs: return "differs";
    case SimCheckResult::Verdict::Missing: break;
    }
    return "missing";
}

bool CheckDevices(const CommandSet& set, const DeviceList& list, std::span<const SimStateDevice> state,
                  std::vector<SimCheckResult>& results, std::string& why)
{
    // Points into `state` rather than copying it. When a target and device name occur twice, the
    // later entry wins.
    std::map<std::pair<std::string, std::string>, const SimStateDevice*> held;
    for (const SimStateDevice& device : state)
        held[{device.target, device.device}] = &device;

    for (const DeviceRow& row : list.rows) {
        // What the set leaves this device holding, composed as the set runner composes it.
        std::vector<std::pair<std::string_view, SimDevice>> expected;
        // Finds the device or adds an empty one. The reference points into `expected`, and a later
        // call that adds a device can move it, so it is used at once and not kept.
        const auto deviceFor = [&](std::string_view device) -> SimDevice& {
            for (auto& [name, settings] : expected)
                if (name == device)
                    return settings;
            return expected.emplace_back(device, SimDevice()).second;
        };
        for (const CommandStep& step : set.steps) {
            std::vector<SettingValueGiven> values;
            // Pairs each open setting with the row's value under the same column name; row.values
            // must hold a value for each of list.columns.
            for (const OpenValue& open : step.open)
                for (std::size_t c = 0; c < list.columns.size(); ++c)
                    if (list.columns[c] == open.column)
                        values.push_back({open.setting, row.values[c]});
            const ComposedCommand composed = ComposeWithSettings(step.bytes, step.route, values);
            // Empty composed bytes fail only a step with open values; a step without any is
            // decoded from its own bytes below. On failure the results of earlier rows stay in
            // `results`.
            if (composed.bytes.empty() && !step.open.empty()) {
                why = row.target + ": " + composed.error;
                return false;
            }
            deviceFor(DeviceOf(step.route)).Take(
                DecodeCommand(step.open.empty() ? step.bytes : composed.bytes, step.route));
        }
        SimCheckResult result;
        result.target = row.target;
        bool anyHeld = false;
        for (const auto& [device, settings] : expected) {
            const auto found = held.find({row.target, std::string(device)});
            const SimStateDevice* holds = found == held.end() ? nullptr : found->second;
            anyHeld = anyHeld || holds != nullptr;
            for (const auto& [name, value] : settings.Settings()) {
                // Null means the setting is not held at all, which the message tells apart from a
                // wrong value.
                const std::string* now = nullptr;
                if (holds != nullptr)
                    for (const auto& setting : holds->settings)
                        if (setting.first == name)
                            now = &setting.second;
                if (now == nullptr || *now != value)
                    result.differences.push_back(std::string(device) + " " + name + ": should hold " + value +
                                                 (now == nullptr ? ", holds none" : ", holds " + *now));
            }
        }
        // Missing needs a difference and no state entry for any device the set reaches. If a set
        // leaves settings on both gateway and field and the state has only the gateway, the
        // verdict is Differs, with "holds none" for the field's settings. A set that leaves no
        // settings gives Same, even for a target the state lacks.
        result.verdict = !anyHeld && !result.differences.empty() ? SimCheckResult::Verdict::Missing
                         : result.differences.empty()             ? SimCheckResult::Verdict::Same
                                                                  : SimCheckResult::Verdict::Differs;
        results.push_back(std::move(result));
    }
    return true;
}
