#include <optional>

#include "commandset/command_set_file.h"
#include "commandset/set_diff.h"
#include "commandset/text_file.h"
#include "ctl/ctl_commands.h"

namespace {

std::optional<CommandSet> LoadSet(const std::string& path, std::ostream& err)
{
    const TextFileRead file = ReadTextFile(path, kMostSetFileBytes);
    if (!file.text) {
        err << "morvanectl: " << file.error << "\n";
        return std::nullopt;
    }
    CommandSetRead read = ReadCommandSet(*file.text, path);
    if (!read.set)
        err << "morvanectl: " << read.error << "\n";
    return std::move(read.set);
}

}  // namespace

int RunShow(const CtlRequest& request, std::ostream& out, std::ostream& err)
{
    const auto set = LoadSet(request.set, err);
    if (!set)
        return kExitUsage;
    for (std::size_t i = 0; i < set->steps.size(); ++i)
        out << ShowStep(i, set->steps[i]) << "\n";
    return kExitAllSent;
}

int RunDiff(const CtlRequest& request, std::ostream& out, std::ostream& err)
{
    const auto first = LoadSet(request.set, err);
    const auto second = LoadSet(request.secondSet, err);
    if (!first || !second)
        return kExitUsage;
    const std::vector<std::string> lines = DiffCommandSets(*first, *second);
    for (const std::string& line : lines)
        out << line << "\n";
    return lines.empty() ? kExitAllSent : kExitSomeFailed;
}
