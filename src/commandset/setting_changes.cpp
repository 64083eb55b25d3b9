#include "commandset/setting_changes.h"

#include <algorithm>

#include "protocol/command_meaning.h"
#include "protocol/command_settings.h"

namespace {

bool SameCommand(const CommandStep& step, const CommandMeaning& meaning, CommandRoute route)
{
    return step.route == route && DecodeCommand(step.bytes, step.route).kind == meaning.kind;
}

}  // namespace

std::vector<std::string> SettingChanges(const CommandSet* before, const CommandSet& after)
{
    std::vector<std::string> changes;
    for (const CommandStep& step : after.steps) {
        const CommandMeaning now = DecodeCommand(step.bytes, step.route);
        std::optional<CommandMeaning> then;
        if (before != nullptr) {
            const auto found = std::find_if(before->steps.rbegin(), before->steps.rend(), [&](const CommandStep& old) {
                return SameCommand(old, now, step.route);
            });
            if (found != before->steps.rend())
                then = DecodeCommand(found->bytes, found->route);
        }
        for (std::string_view name : SettingNames(now.kind)) {
            const std::string value = SettingValue(now, name).value_or(std::string());
            const std::string was = then ? SettingValue(*then, name).value_or(std::string(kNoSettingYet))
                                         : std::string(kNoSettingYet);
            if (was != value)
                changes.push_back(std::string(name) + ": " + was + " → " + value);
        }
    }
    return changes;
}

CommandSet StepsKept(const CommandSet& before, const CommandSet& after)
{
    CommandSet kept;
    for (const CommandStep& old : before.steps) {
        const CommandMeaning meaning = DecodeCommand(old.bytes, old.route);
        const bool replaced = std::any_of(after.steps.begin(), after.steps.end(), [&](const CommandStep& step) {
            return SameCommand(step, meaning, old.route);
        });
        if (!replaced)
            kept.steps.push_back(old);
    }
    return kept;
}
