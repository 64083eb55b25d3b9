// morvanectl apply and send: a command set from its file, or one command
// from the command line, run to every target.
#include <algorithm>
#include <memory>

#include "base/codec.h"
#include "commandset/command_set_file.h"
#include "commandset/device_source.h"
#include "commandset/files_in_use.h"
#include "commandset/text_file.h"
#include "ctl/ctl_commands.h"
#include "ctl/ctl_job.h"
#include "ctl/ctl_json.h"
#include "ctl/ctl_output.h"
#include "protocol/link_kind.h"
#include "protocol/send_policy.h"

namespace {

// The command's bytes from hex arguments: two digits a byte, blanks, tabs
// and commas anywhere between them. An empty argument alone is the empty
// command, as an empty row is.
std::optional<std::vector<std::uint8_t>> HexArguments(const std::vector<std::string>& arguments, std::string& why)
{
    constexpr std::string_view kSeparators = " \t,";
    std::string joined;
    // The blank after each argument keeps the digits of two arguments from running together: "A"
    // and "B" join to "A B ", not to "AB".
    for (const std::string& argument : arguments)
        joined += argument + " ";
    HexBytesRead read = ReadHexBytes(joined, kSeparators);
    if (!read.bytes) {
        why = HexReadFault(read);
        return std::nullopt;
    }
    // No bytes at all pass only when one of the arguments is an empty string. So "" gives the
    // empty command, while no arguments, or a lone " ", are reported as a fault.
    if (read.bytes->empty() && std::none_of(arguments.begin(), arguments.end(),
                                            [](const std::string& argument) { return argument.empty(); })) {
        why = "the command takes two hex digits a byte (\"\" for the empty command)";
        return std::nullopt;
    }
    return std::move(read.bytes);
}

}  // namespace

int RunApply(const CtlRequest& request, std::FILE* out, std::FILE* err, IDeviceLinks* links)
{
    // Nothing a run writes may land on a file it reads or on another it writes.
    const std::vector<NamedFile> files{{"SET", request.set, false},
                                       {"--list", request.list, false},
                                       {"--report", request.report, true},
                                       {"--log", request.log, true}};
    if (const auto clash = FindFileClash(files)) {
        const auto& [first, second] = *clash;
        return Usage(err, first.name + " and " + second.name + " name the same file (" + first.path +
                              (first.path == second.path ? std::string() : ", " + second.path) +
                              "); nothing was read, sent or written");
    }
    const TextFileRead setFile = ReadTextFile(request.set, kMostSetFileBytes);
    if (!setFile.text)
        return Usage(err, setFile.error);
    const CommandSetRead set = ReadCommandSet(*setFile.text, request.set);
    if (!set.set)
        return Usage(err, set.error);
    if (request.list.empty()) {
        if (request.targets.empty())
            return Usage(err, "apply: no target (--to TARGET or --list DEVICES.csv)");
        const auto typed = [&](std::string&) { return std::make_unique<TypedTargets>(request.targets); };
        return RunChecked(*set.set, request.set, {}, typed, request, links, out, err);
    }
    if (!request.targets.empty())
        return Usage(err, "apply: give the targets either with --to or in a device list, not both");
    std::vector<std::string> columns;
    std::string why;
    if (!ListRows(request.list).Open(columns, why))
        return Usage(err, why);
    const CheckedDevices::SourceOpener listed = ListedDevices(request.list, columns);
    return RunChecked(*set.set, request.set, columns, listed, request, links, out, err);
}

int RunSend(const CtlRequest& request, std::FILE* out, std::FILE* err, IDeviceLinks* links)
{
    std::string why;
    const auto bytes = HexArguments(request.hex, why);
    if (!bytes)
        return Usage(err, "send: " + why);
    std::vector<Target> targets;
    for (const std::string& text : request.targets) {
        TargetRead target = ParseTarget(text);
        if (!target.target)
            return Usage(err, target.error);
        targets.push_back(*target.target);
    }
    // Every target one kind: the command takes one route.
    const LinkKind kind = targets.front().link;
    for (const Target& target : targets)
        if (target.link != kind)
            return Usage(err, "send: the targets mix gateways, serial ports and CAN adapters; send to each kind apart");
    if (kind != LinkKind::Gateway && request.envelope)
        return Usage(err, "send: --envelope is for a field device behind a gateway, not for " +
                              std::string(LinkKindOf(kind).words));
    CommandStep step;
    step.route = *RouteOn(kind, kind == LinkKind::Gateway && !request.envelope);
    if (step.route == CommandRoute::Can && !request.canRate)
        return Usage(err, "send: slcan: targets need the CAN bus's bit rate: --can-rate RATE (" + CanBitRateNames() +
                              ")");
    step.bytes = *bytes;
    step.copies = CopiesOn(step.route, step.bytes);
    if (const PlannedSend send = PlanSend(step.route, step.bytes); !send.plan) {
        for (const Target& target : targets) {
            const std::string reason = RefusalText(send.refusal) + "; nothing sent";
            if (request.json) {
                PrintLine(out, TargetJson({target.text, {}, "refused", nullptr, {}, reason}));
            } else {
                PrintTargetResult(out, target.text, "refused", EvidenceName(Evidence::None));
                SayOn(err, target.text + ": " + reason);
            }
        }
        if (request.json)
            PrintLine(out, SummaryJson({{"refused", targets.size()}}, request.check, kExitSomeFailed));
        return kExitSomeFailed;
    }
    const auto typed = [&](std::string&) { return std::make_unique<TypedTargets>(request.targets); };
    return RunChecked(CommandSet{{step}}, "command line", {}, typed, request, links, out, err);
}
