#include "commandset/apply_job.h"

#include <map>

namespace {

std::string Where(std::string_view file, int line)
{
    return std::string(file) + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": ";
}

}  // namespace

ApplyJobMade MakeApplyJob(const CommandSet& set, const ApplySource& source)
{
    const auto fail = [](std::string why) { return ApplyJobMade{std::nullopt, std::move(why)}; };
    ApplyJob job{CSetPlan(), {}, {}};
    const std::vector<std::string> noColumns;
    job.columns = source.list != nullptr ? source.list->columns : noColumns;
    std::string why;
    auto plan = CSetPlan::Make(set, job.columns, why);
    if (!plan)
        return fail(source.list != nullptr ? Where(source.listName, 1) + why
                                           : Where(source.setName, 0) + "the set leaves values open (" + why +
                                                 "): give them in a device list");
    job.plan = std::move(*plan);

    const auto addDevice = [&](const std::string& text, std::vector<std::string> values, int line) -> std::string {
        const std::string where = source.list != nullptr ? Where(source.listName, line) : std::string();
        TargetRead target = ParseTarget(text);
        if (!target.target)
            return where + target.error;
        for (const CommandStep& step : set.steps)
            if (!TargetFitsRoute(*target.target, step.route))
                return where + "target \"" + text + "\" is " + std::string(TargetKindWords(target.target->kind)) +
                       ", but step " + std::to_string(&step - set.steps.data() + 1) + " goes by the " +
                       std::string(RouteName(step.route)) + " route";
        job.devices.push_back({std::move(*target.target), std::move(values), line});
        return {};
    };
    if (source.list != nullptr) {
        if (!source.targets.empty())
            return fail("give the targets either typed or in a device list, not both");
        for (const DeviceRow& row : source.list->rows)
            if (std::string error = addDevice(row.target, row.values, row.line); !error.empty())
                return fail(error);
    } else {
        for (const std::string& target : source.targets)
            if (std::string error = addDevice(target, {}, 0); !error.empty())
                return fail(error);
    }
    if (job.devices.empty())
        return fail("no target");

    if (!source.sharedTargets) {
        std::map<std::string, const ApplyDevice*> seen;
        for (const ApplyDevice& device : job.devices) {
            const auto [at, fresh] = seen.emplace(TargetKey(device.target), &device);
            if (!fresh)
                return fail((source.list != nullptr ? Where(source.listName, device.line) : std::string()) +
                            "target \"" + device.target.text + "\" is named twice" +
                            (at->second->line > 0 ? " (first on line " + std::to_string(at->second->line) + ")" : ""));
        }
    }
    std::vector<WireCommand> commands;
    for (const ApplyDevice& device : job.devices)
        if (!job.plan.ForDevice(device.values, commands, why))
            return fail(Where(source.listName, device.line) + "target \"" + device.target.text + "\": " + why);
    return {std::move(job), {}};
}
