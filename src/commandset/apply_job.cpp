#include "commandset/apply_job.h"

#include <algorithm>

#include "commandset/command_set_file.h"
#include "commandset/text_file.h"
#include "commandset/text_mark.h"
#include "transport/host_lookup.h"

namespace {

std::string Where(std::string_view file, int line)
{
    return std::string(file) + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": ";
}

}  // namespace

std::optional<DeviceChecker> DeviceChecker::Make(const CommandSet& set, std::span<const std::string> columns,
                                                   const ApplySource& source, std::string& why)
{
    std::string missing;
    auto plan = SetPlan::Make(set, columns, missing);
    if (!plan) {
        why = source.list != nullptr || !source.listName.empty()
                  ? ::Where(source.listName, 1) + missing
                  : ::Where(source.setName, 0) + "the set leaves values open (" + missing + "): give them in a device list";
        return std::nullopt;
    }
    return DeviceChecker(set, std::move(*plan), source);
}

std::string DeviceChecker::Where(int line) const
{
    return m_source.listName.empty() ? std::string() : ::Where(m_source.listName, line);
}

std::optional<ApplyDevice> DeviceChecker::Check(std::string text, std::vector<std::string> values, int line,
                                                 std::string& why)
{
    TargetRead target = ParseTarget(text);
    if (!target.target) {
        why = Where(line) + target.error;
        return std::nullopt;
    }
    for (const CommandStep& step : m_set->steps)
        if (!LinkCarries(target.target->link, step.route)) {
            why = Where(line) + "target \"" + text + "\" is " + std::string(LinkKindOf(target.target->link).words) +
                  ", but step " + std::to_string(&step - m_set->steps.data() + 1) + " goes by the " +
                  std::string(RouteName(step.route)) + " route";
            return std::nullopt;
        }
    std::string composeWhy;
    if (!m_plan.ForDevice(values, m_commands, composeWhy)) {
        why = Where(line) + "target \"" + text + "\": " + composeWhy;
        return std::nullopt;
    }
    if (!m_source.sharedTargets) {
        if (target.target->link == LinkKind::Gateway && !ParseDottedIPv4(target.target->text))
            m_names.emplace_back(target.target->text, m_targets.size());
        m_targets.emplace_back(MarkOf(TargetKey(*target.target)), line);
    }
    return ApplyDevice{std::move(*target.target), std::move(values), line, m_commands};
}

std::vector<std::string> DeviceChecker::HostNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, place] : m_names)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void DeviceChecker::UseAddresses(const std::function<std::optional<in_addr>(const std::string& name)>& addressOf)
{
    for (const auto& [name, place] : m_names)
        if (const auto address = addressOf(name))
            m_targets[place].first = MarkOf(AddressKey(*address));
}

bool DeviceChecker::Finish(std::string& why)
{
    std::vector<std::pair<std::uint64_t, int>>& sorted = m_targets;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i].first == sorted[i - 1].first) {
            // The later line names a target the earlier one named already.
            why = m_source.listName.empty()
                      ? "target " + std::to_string(sorted[i].second) + " is named twice (first as target " +
                            std::to_string(sorted[i - 1].second) + ")"
                      : Where(sorted[i].second) + "a target named twice (first on line " +
                            std::to_string(sorted[i - 1].second) + ")";
            return false;
        }
    return true;
}

ApplyJobMade MakeApplyJob(const CommandSet& set, const ApplySource& source)
{
    const auto fail = [](std::string why) { return ApplyJobMade{std::nullopt, std::move(why)}; };
    if (source.list != nullptr && !source.targets.empty())
        return fail("give the targets either typed or in a device list, not both");
    const std::vector<std::string> noColumns;
    const std::vector<std::string>& columns = source.list != nullptr ? source.list->columns : noColumns;
    std::string why;
    auto checker = DeviceChecker::Make(set, columns, source, why);
    if (!checker)
        return fail(why);
    ApplyJob job{checker->Plan(), columns, {}};
    if (source.list != nullptr) {
        for (const DeviceRow& row : source.list->rows) {
            auto device = checker->Check(row.target, row.values, row.line, why);
            if (!device)
                return fail(why);
            job.devices.push_back(std::move(*device));
        }
    } else {
        for (std::size_t i = 0; i < source.targets.size(); ++i) {
            // A typed target's "line" is its place among them.
            auto device = checker->Check(source.targets[i], {}, static_cast<int>(i + 1), why);
            if (!device)
                return fail(why);
            job.devices.push_back(std::move(*device));
        }
    }
    if (job.devices.empty())
        return fail("no target");
    if (!checker->Finish(why))
        return fail(why);
    return {std::move(job), {}};
}

ApplyJobMade PrepareApplyJob(const std::string& setPath, const std::string& listPath, std::string_view typedTargets,
                             bool sharedTargets)
{
    const auto fail = [](std::string why) { return ApplyJobMade{std::nullopt, std::move(why)}; };
    if (setPath.empty())
        return fail("명령 세트 파일을 고르십시오.");
    const TextFileRead setFile = ReadTextFile(setPath, kMostSetFileBytes);
    if (!setFile.text)
        return fail(setFile.error);
    const CommandSetRead set = ReadCommandSet(*setFile.text, setPath);
    if (!set.set)
        return fail(set.error);
    std::optional<DeviceList> list;
    std::vector<std::string> typed;
    // A list path takes precedence: the typed text is then not read at all.
    if (!listPath.empty()) {
        const TextFileRead listFile = ReadTextFile(listPath, kMostListFileBytes);
        if (!listFile.text)
            return fail(listFile.error);
        DeviceListRead read = ReadDeviceList(*listFile.text, listPath);
        if (!read.list)
            return fail(read.error);
        list = std::move(read.list);
    } else {
        std::string word;
        // The added space closes the last word, which would otherwise be lost. Separators in a row
        // add no empty targets: "a, b;c" gives a, b and c.
        for (char c : std::string(typedTargets) + " ") {
            if (c == ' ' || c == ',' || c == ';' || c == '\t' || c == '\n' || c == '\r') {
                if (!word.empty())
                    typed.push_back(word);
                word.clear();
            } else {
                word.push_back(c);
            }
        }
        if (typed.empty())
            return fail("대상을 적거나 장치 목록을 고르십시오.");
    }
    // A null list pointer tells MakeApplyJob to use the typed targets; otherwise it points at the
    // local list, which lives until the call returns.
    return MakeApplyJob(*set.set, {setPath, list ? &*list : nullptr, listPath, typed, sharedTargets});
}
