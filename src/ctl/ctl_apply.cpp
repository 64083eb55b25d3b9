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
#include "commandset/text_file.h"
#include "ctl/report_file.h"
#include "ctl/ctl_commands.h"
#include "ctl/ctl_json.h"
#include "ctl/ctl_output.h"
#include "protocol/meaning_words.h"
#include "capture/traffic_file_writer.h"
#include "protocol/send_policy.h"
#include "base/utf8.h"
#include "transport/codec.h"
#include "transport/host_lookup.h"
#include "transport/system_links.h"
#ifndef _WIN32
#include "port_mapping.h"
#endif

namespace {

int Usage(std::FILE* err, const std::string& why)
{
    SayOn(err, why);
    return kExitUsage;
}

// Names looked up at once, as many as this at a time: a hundred silent
// names take a few bounds of the window's wait, not a hundred.
constexpr std::size_t kLookupsAtOnce = 32;

// Gateways' addresses: a dotted one converted, names looked up together
// before anything is sent, each given up after the window's bound.
class CGatewayAddresses {
public:
    void LookUp(const std::vector<std::string>& names)
    {
        if (names.empty())
            return;  // dotted addresses only: no lookup, and nothing set up for one
        CHostLookups lookups;
        std::size_t next = 0;
        std::size_t waiting = 0;
        while (next < names.size() || waiting > 0) {
            for (; next < names.size() && waiting < kLookupsAtOnce; ++next, ++waiting)
                lookups.Start(names[next], {}, 1);
            for (CHostLookups::Outcome& answer : lookups.Collect()) {
                --waiting;
                Keep(std::move(answer));
            }
            if (waiting > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::optional<in_addr> AddressOf(const std::string& name) const
    {
        const auto found = m_known.find(name);
        return found == m_known.end() ? std::nullopt : found->second.address;
    }

    CHostLookups::Outcome Of(const std::string& target)
    {
        if (const auto dotted = ParseDottedIPv4(target))
            return {target, dotted, {}, {}, 1, CommandRoute::Gateway};
        if (m_known.find(target) == m_known.end())
            LookUp({target});
        return m_known[target];
    }

private:
    void Keep(CHostLookups::Outcome answer)
    {
        if (answer.address)
            if (const std::string fault = GatewayAddressFault(*answer.address); !fault.empty()) {
                answer.failure = "resolves to " + DottedAddress(*answer.address) + ", which " + fault;
                answer.address.reset();
            }
        const std::string name = answer.name;
        m_known[name] = std::move(answer);
    }

    std::map<std::string, CHostLookups::Outcome> m_known;
};

// What becomes of a device whose commands are composed: "send", or with
// --check "planned", or "unchanged" where the journal says it took the same
// already, or "failed" where its journal cannot be trusted (why then says so).
// The journal is kept by the device (device), whatever the target called it.
std::string Decide(const CtlRequest& request, TargetOutcome& outcome, const std::string& device,
                   const CommandSet& composed, std::string& why)
{
    const std::string go = request.check ? "planned" : "send";
    if (request.journal.empty())
        return go;
    const std::string path = JournalFilePath(request.journal, device);
    const JournalRead journal = ReadJournal(path);
    if (!journal.error.empty() && !request.force) {
        why = "journal " + journal.error + "; nothing sent (--force sends and writes it anew)";
        return "failed";
    }
    if (!journal.entry) {
        outcome.changes.push_back("no journal yet: every step");
        return go;
    }
    if (journal.entry->target != ShownAsUtf8(device) && !request.force) {
        why = "journal " + path + ": it names " + journal.entry->target + ", not this device (" + device +
              "); nothing sent";
        return "failed";
    }
    outcome.changes = DiffCommandSets(journal.entry->commands, composed);
    if (SameCommands(journal.entry->commands, composed) && !request.force)
        return "unchanged";
    return go;
}

// The plan of one device under its line, for --check: each step in the
// window's words, then what would change against the journal.
void PrintPlan(std::FILE* out, const TargetOutcome& outcome)
{
    if (outcome.steps != nullptr)
        for (std::size_t i = 0; i < outcome.steps->steps.size(); ++i) {
            const CommandStep& step = outcome.steps->steps[i];
            PrintFields(out, {"", "step " + std::to_string(i + 1), std::string(RouteName(step.route)),
                              HexText(step.bytes), StepMeaning(step)});
        }
    for (const std::string& change : outcome.changes)
        PrintFields(out, {"", "change", change});
}

// The journal's entry cleared before the device is sent anything, the
// commands sent, and the entry written once the device took them all.
DeviceSendResult SendKept(CDeviceSender& sender, const CtlRequest& request, std::string_view setName,
                          const Device& device, const std::string& deviceName, const std::vector<WireCommand>& commands,
                          const CommandSet& composed)
{
    if (request.journal.empty())
        return sender.Send(device, commands);
    const std::string path = JournalFilePath(request.journal, deviceName);
    std::string why;
    if (!ClearJournal(path, why)) {
        DeviceSendResult result = DeviceSendResult::Failed("journal " + why);
        sender.RecordFailure(device, result.reason);
        return result;
    }
    DeviceSendResult result = sender.Send(device, commands);
    if (result.Sent() && !WriteJournal(path, {ShownAsUtf8(deviceName), std::string(setName), composed}, why))
        result.reason = "sent, but the journal was not written: " + why + " (the next run sends it again)";
    return result;
}

// Devices one after another, as the source gives them: a line per target on
// out, each reason on err, a row per device in the report.
int RunJob(std::string_view setName, const std::vector<std::string>& columns,
           const std::function<bool(ApplyDevice&, std::string&)>& nextDevice, CGatewayAddresses& addresses, const CtlRequest& request, IDeviceLinks* givenLinks, std::FILE* out,
           std::FILE* err)
{
    CReportFile report;
    std::string why;
    // A check writes no file at all: the report and log of the last real run stay as they were.
    if (!request.check && !request.report.empty() && !report.Open(request.report, ReportHeader(columns), why))
        return Usage(err, why);
    // Made only when asked for: a send without --log pays nothing for a log.
    std::unique_ptr<CTrafficFileWriter> logFile;
    if (!request.check && !request.log.empty()) {
        logFile = std::make_unique<CTrafficFileWriter>();
        if (!logFile->Open(request.log, why, TrafficFileFormatOfChosenName(request.log)))
            return Usage(err, why);
    }
    ITrafficObserver* observer = logFile.get();

    // The program's endpoint is bound at the first datagram, not before:
    // a run for serial ports alone leaves port 6500 to others.
    CSystemLinks systemLinks(observer);
    CDeviceSender sender(givenLinks != nullptr ? *givenLinks : systemLinks, observer);

    int status = kExitAllSent;
    std::map<std::string, std::uint64_t> results;
    ApplyDevice device;
    std::string deviceName;
    while (!StopRequested() && nextDevice(device, why)) {
        TargetOutcome outcome;
        outcome.target = device.target.text;
        for (std::size_t c = 0; c < columns.size() && c < device.values.size(); ++c)
            outcome.values.emplace_back(columns[c], device.values[c]);
        DeviceSendResult result;
        CommandSet composed;
        for (const WireCommand& command : device.commands) {
            CommandStep step;
            step.route = command.route;
            step.bytes = CommandOfWire(command.route, command.wire);
            step.copies = command.copies;
            composed.steps.push_back(std::move(step));
        }
        outcome.steps = &composed;
        // The device, resolved once: a gateway's name that finds no
        // address fails here, in a check as in the run.
        std::optional<in_addr> gateway;
        if (device.target.link == LinkKind::Gateway) {
            const CHostLookups::Outcome found = addresses.Of(device.target.text);
            gateway = found.address;
            if (!gateway) {
                outcome.result = "failed";
                result = DeviceSendResult::Failed("host name: " + found.failure + "; nothing sent");
                if (!request.check)
                    sender.RecordFailure(DeviceOf(device.target, gateway, request.speed, request.canRate),
                                         result.reason);
            }
        }
        if (outcome.result.empty()) {
            deviceName = DeviceName(device.target, gateway);
            outcome.result = Decide(request, outcome, deviceName, composed, result.reason);
        }
        if (outcome.result == "send") {
            const Device to = DeviceOf(device.target, gateway, request.speed, request.canRate);
            result = SendKept(sender, request, setName, to, deviceName, device.commands, composed);
            outcome.result = result.Sent() ? "sent" : "failed";
        }
        outcome.reason = result.reason;
        ++results[outcome.result];
        if (request.json) {
            PrintLine(out, TargetJson(outcome));
        } else {
            // The human line keeps its words: a refused device has always read "failed".
            PrintTargetResult(out, device.target.text, outcome.result == "refused" ? "failed" : outcome.result);
            if (request.check)
                PrintPlan(out, outcome);
        }
        // A device sent whose journal could not be written is no failure of
        // the device, but of the run: the reason is said, the status is 1.
        const bool done = outcome.result == "sent" || outcome.result == "unchanged" || outcome.result == "planned";
        if (!done || !result.reason.empty()) {
            if (!request.json)
                SayOn(err, device.target.text + ": " + result.reason);
            status = kExitSomeFailed;
        }
        if (report.IsOpen())
            report.Add(ReportRow(device.target.text, device.values, outcome.result == "refused" ? "failed" : outcome.result,
                                 std::chrono::system_clock::now(), result.reason));
    }
    if (!why.empty()) {
        // The list changed on disk between the check and the sending.
        SayOn(err, why);
        status = kExitSomeFailed;
    } else if (StopRequested()) {
        SayOn(err, "stopped by a signal; the devices after the last one printed were not sent");
        status = kExitSomeFailed;
    }
    for (const std::string& failure : {report.Failure(), logFile ? logFile->Failure() : std::string()})
        if (!failure.empty()) {
            SayOn(err, failure);
            status = kExitSomeFailed;
        }
    if (request.json)
        PrintLine(out, SummaryJson(results, request.check, status));
    return status;
}

// Every device is checked before anything is sent; then only what was checked is sent.
int RunChecked(const CommandSet& set, std::string_view setName, const std::vector<std::string>& columns,
               const CCheckedDevices::SourceOpener& openSource, const CtlRequest& request, IDeviceLinks* links,
               std::FILE* out, std::FILE* err)
{
    const auto goesBy = [&set](CommandRoute route) {
        return std::any_of(set.steps.begin(), set.steps.end(),
                           [route](const CommandStep& step) { return step.route == route; });
    };
    // A wrong bit rate disturbs every device on the bus: none is assumed.
    if (goesBy(CommandRoute::Can) && !request.canRate)
        return Usage(err, "slcan: targets need the CAN bus's bit rate: --can-rate RATE (" + CanBitRateNames() + ")");
#ifndef _WIN32
    if (goesBy(CommandRoute::Serial) || goesBy(CommandRoute::Can))
        LoadStoredPortMappingOrReport();  // COM<n> names the device the window's port settings give it
#endif
    if (!request.journal.empty())
        if (const std::string problem = JournalFolderProblem(request.journal); !problem.empty())
            return Usage(err, "--journal " + problem);
    CGatewayAddresses addresses;
    const CCheckedDevices::NameBook names{
        [&](const std::vector<std::string>& all) { addresses.LookUp(all); },
        [&](const std::string& name) { return addresses.AddressOf(name); }};
    std::string why;
    auto devices = CCheckedDevices::Check(set, columns, {setName, nullptr, request.list, {}, false}, openSource,
                                          names, why);
    if (!devices)
        return Usage(err, why);
    const auto next = [&](ApplyDevice& device, std::string& whyNot) { return devices->Next(device, whyNot); };
    return RunJob(setName, columns, next, addresses, request, links, out, err);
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
        const auto typed = [&](std::string&) { return std::make_unique<CTypedTargets>(request.targets); };
        return RunChecked(*set.set, request.set, {}, typed, request, links, out, err);
    }
    if (!request.targets.empty())
        return Usage(err, "apply: give the targets either with --to or in a device list, not both");
    std::vector<std::string> columns;
    std::string why;
    if (!CListRows(request.list).Open(columns, why))
        return Usage(err, why);
    const auto listed = [&](std::string& whyNot) -> std::unique_ptr<CDeviceSource> {
        auto rows = std::make_unique<CListRows>(request.list);
        std::vector<std::string> columnsAgain;
        if (!rows->Open(columnsAgain, whyNot))
            return nullptr;
        if (columnsAgain != columns) {
            whyNot = request.list + ": changed while it was read";
            return nullptr;
        }
        return rows;
    };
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
                PrintTargetResult(out, target.text, "refused");
                SayOn(err, target.text + ": " + reason);
            }
        }
        if (request.json)
            PrintLine(out, SummaryJson({{"refused", targets.size()}}, request.check, kExitSomeFailed));
        return kExitSomeFailed;
    }
    const auto typed = [&](std::string&) { return std::make_unique<CTypedTargets>(request.targets); };
    return RunChecked(CommandSet{{step}}, "command line", {}, typed, request, links, out, err);
}
