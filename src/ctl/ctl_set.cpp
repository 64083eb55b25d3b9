// morvanectl set: settings by name, composed into their commands as the
// window composes them, and sent as a command set of their own is.
#include <algorithm>
#include <memory>

#include "commandset/device_source.h"
#include "commandset/files_in_use.h"
#include "commandset/target.h"
#include "ctl/ctl_commands.h"
#include "ctl/ctl_job.h"
#include "ctl/ctl_output.h"
#include "protocol/command_settings.h"
#include "protocol/link_kind.h"
#include "protocol/named_settings.h"
#include "protocol/send_policy.h"

namespace {

std::vector<SettingValueGiven> SettingsGiven(const std::vector<std::string>& operands)
{
    std::vector<SettingValueGiven> values;
    for (const std::string& operand : operands) {
        const std::size_t equals = operand.find('=');
        values.push_back({operand.substr(0, equals), operand.substr(equals + 1)});
    }
    return values;
}

// The steps the settings make for targets of this kind: each command once,
// its list-given settings left open under their own names.
std::optional<CommandSet> SettingsSet(LinkKind kind, const std::vector<SettingValueGiven>& values,
                                      const std::vector<std::string>& open, std::string& why)
{
    const bool toGateway = kind == LinkKind::Gateway;
    const SettingsPlan plan = PlanSettings(toGateway, values, open);
    if (plan.commands.empty()) {
        why = plan.error;
        return std::nullopt;
    }
    CommandSet set;
    for (const SettingCommandPlan& command : plan.commands) {
        const ComposedCommand composed = ComposeFromSettings(command.kind, command.values, command.open);
        if (composed.bytes.empty()) {
            why = composed.error;
            return std::nullopt;
        }
        CommandStep step;
        step.route = *RouteOn(kind, command.owner == SettingOwner::Gateway);
        step.bytes = composed.bytes;
        step.copies = CopiesOn(step.route, step.bytes);
        for (const std::string& name : command.open)
            step.open.push_back({name, name});
        set.steps.push_back(std::move(step));
    }
    return set;
}

// The first device a list names, for the kind of target its steps are made for.
bool FirstListed(const std::string& list, std::vector<std::string>& columns, std::string& target, std::string& why)
{
    ListRows rows(list);
    if (!rows.Open(columns, why))
        return false;
    DeviceRow row;
    if (!rows.Next(row, why)) {
        if (why.empty())
            why = list + ": no device";
        return false;
    }
    target = row.target;
    return true;
}

}  // namespace

int RunSet(const CtlRequest& request, std::FILE* out, std::FILE* err, IDeviceLinks* links)
{
    const std::vector<NamedFile> files{
        {"--list", request.list, false}, {"--report", request.report, true}, {"--log", request.log, true}};
    if (const auto clash = FindFileClash(files)) {
        const auto& [first, second] = *clash;
        return Usage(err, first.name + " and " + second.name + " name the same file (" + first.path +
                              (first.path == second.path ? std::string() : ", " + second.path) +
                              "); nothing was read, sent or written");
    }
    const std::vector<SettingValueGiven> values = SettingsGiven(request.settings);
    std::vector<std::string> columns;
    std::string first;
    std::string why;
    if (request.list.empty()) {
        if (request.targets.empty())
            return Usage(err, "set: no target (--to TARGET or --list DEVICES.csv)");
        first = request.targets.front();
    } else {
        if (!request.targets.empty())
            return Usage(err, "set: give the targets either with --to or in a device list, not both");
        if (!FirstListed(request.list, columns, first, why))
            return Usage(err, why);
    }
    // The steps are made for the first target's kind; a target of another
    // kind is refused with the others' check, before anything is sent.
    const TargetRead target = ParseTarget(first);
    if (!target.target)
        return Usage(err, target.error);
    const std::optional<CommandSet> set = SettingsSet(target.target->link, values, columns, why);
    if (!set)
        return Usage(err, "set: " + why + "; nothing sent");
    if (request.list.empty()) {
        const auto typed = [&](std::string&) { return std::make_unique<TypedTargets>(request.targets); };
        return RunChecked(*set, "settings", {}, typed, request, links, out, err, JournalKeeping::BySetting);
    }
    const CheckedDevices::SourceOpener listed = ListedDevices(request.list, columns);
    return RunChecked(*set, "settings", columns, listed, request, links, out, err, JournalKeeping::BySetting);
}
