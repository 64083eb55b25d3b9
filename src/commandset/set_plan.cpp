#include "commandset/set_plan.h"

#include <algorithm>

#include "protocol/send_policy.h"

std::optional<SetPlan> SetPlan::Make(const CommandSet& set, std::span<const std::string> columns, std::string& why)
{
    SetPlan plan;
    plan.m_columns.assign(columns.begin(), columns.end());
    for (const CommandStep& step : set.steps) {
        PlannedStep planned{step, {}, {}, {step.route, {}, step.copies}};
        for (const OpenValue& open : step.open) {
            const auto column = std::find(columns.begin(), columns.end(), open.column);
            if (column == columns.end()) {
                why = "the open value \"" + open.column + "\" (" + open.setting + " of step " +
                      std::to_string(&step - set.steps.data() + 1) + ") is not a column of the device list";
                return std::nullopt;
            }
            planned.open.push_back({open.setting, static_cast<std::size_t>(column - columns.begin())});
        }
        if (planned.open.empty())
            planned.fixed.wire = WireBytes(step.route, step.bytes);
        else
            planned.meaning = DecodeCommand(step.bytes, step.route);
        (IsDatagramRoute(step.route) ? plan.m_needsDatagrams : plan.m_needsSerial) = true;
        plan.m_steps.push_back(std::move(planned));
    }
    return plan;
}

bool SetPlan::ForDevice(std::span<const std::string> values, std::vector<WireCommand>& out, std::string& why) const
{
    out.clear();
    std::vector<SettingValueGiven> given;
    for (const PlannedStep& planned : m_steps) {
        if (planned.open.empty()) {
            out.push_back(planned.fixed);
            continue;
        }
        given.clear();
        for (const OpenColumn& open : planned.open)
            given.push_back({open.setting, open.column < values.size() ? values[open.column] : std::string()});
        const ComposedCommand composed = ComposeWithSettings(planned.meaning, given);
        if (composed.bytes.empty()) {
            why = composed.error;
            for (const OpenColumn& open : planned.open)
                if (composed.error.find("setting " + open.setting + ":") == 0)
                    why = "column \"" + m_columns[open.column] + "\": " + composed.error;
            return false;
        }
        // A device's own new address is checked as the send button checks a typed one.
        const PlannedSend send = PlanSend(planned.step.route, composed.bytes);
        if (!send.plan) {
            why = RefusalText(send.refusal);
            return false;
        }
        out.push_back({planned.step.route, send.plan->wire, planned.step.copies});
    }
    return true;
}
