#include <optional>

#include "commandset/command_set_file.h"
#include "commandset/set_diff.h"
#include "commandset/text_file.h"
#include "ctl/ctl_commands.h"
#include "ctl/ctl_output.h"
#include "protocol/named_settings.h"

namespace {

std::optional<CommandSet> LoadSet(const std::string& path, std::FILE* err)
{
    const TextFileRead file = ReadTextFile(path, kMostSetFileBytes);
    if (!file.text) {
        SayOn(err, file.error);
        return std::nullopt;
    }
    CommandSetRead read = ReadCommandSet(*file.text, path);
    if (!read.set)
        SayOn(err, read.error);
    // Empty when reading failed. The move is written out because return does not move a member of
    // a local by itself.
    return std::move(read.set);
}

}  // namespace

int RunShow(const CtlRequest& request, std::FILE* out, std::FILE* err)
{
    // Without a set: every setting `set` takes, its device, command and values.
    if (request.set.empty()) {
        PrintFields(out, {"setting", "device", "command", "values"});
        for (const SettingHelp& setting : SettingsHelp())
            PrintFields(out, {setting.name, setting.device, setting.command, setting.values});
        return kExitAllSent;
    }
    const auto set = LoadSet(request.set, err);
    if (!set)
        return kExitUsage;
    for (std::size_t i = 0; i < set->steps.size(); ++i)
        std::fprintf(out, "%s\n", ShowStep(i, set->steps[i]).c_str());
    return kExitAllSent;
}

int RunDiff(const CtlRequest& request, std::FILE* out, std::FILE* err)
{
    const auto first = LoadSet(request.set, err);
    // Loaded before either is checked, so that one run reports what is wrong with both files.
    const auto second = LoadSet(request.secondSet, err);
    if (!first || !second)
        return kExitUsage;
    const std::vector<std::string> lines = DiffCommandSets(*first, *second);
    for (const std::string& line : lines)
        PrintFields(out, {line});
    return lines.empty() ? kExitAllSent : kExitSomeFailed;
}
