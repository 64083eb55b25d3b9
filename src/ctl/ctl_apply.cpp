#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "commandset/apply_job.h"
#include "commandset/apply_report.h"
#include "commandset/checked_devices.h"
#include "commandset/command_set_file.h"
#include "commandset/files_in_use.h"
#include "commandset/journal.h"
#include "commandset/set_diff.h"
#include "send/device_sender.h"
#include "send/evidence.h"
#include "commandset/text_file.h"
#include "ctl/report_file.h"
#include "ctl/ctl_commands.h"
#include "ctl/ctl_json.h"
#include "ctl/ctl_output.h"
#include "ctl/held_devices.h"
#include "protocol/carried_command.h"
#include "protocol/meaning_words.h"
#include "capture/traffic_file_writer.h"
#include "protocol/send_policy.h"
#include "base/utf8.h"
#include "base/codec.h"
#include "transport/host_lookup.h"
#include "transport/system_links.h"
#ifndef _WIN32
#include "port_mapping.h"
#endif

#include "ctl/ctl_job.h"

namespace {

int Usage(std::FILE* err, const std::string& why)
{
    SayOn(err, why);
    return kExitUsage;
}

// The command's bytes from hex arguments: two digits a byte, blanks, tabs
// and commas anywhere between them. An empty argument alone is the empty
// command, as an empty row is.
std::optional<std::vector<std::uint8_t>> HexArguments(const std::vector<std::string>& arguments, std::string& why)
{
    constexpr std::string_view kSeparators = " \t,";
    std::string joined;
    for (const std::string& argument : arguments)
        joined += argument + " ";
    HexBytesRead read = ReadHexBytes(joined, kSeparators);
    if (!read.bytes) {
        why = HexReadFault(read);
        return std::nullopt;
    }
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
