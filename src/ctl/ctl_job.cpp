#include "ctl/ctl_job.h"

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
#include "commandset/setting_changes.h"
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


int Usage(std::FILE* err, const std::string& why)
{
    SayOn(err, why);
    return kExitUsage;
}

namespace {

// Names looked up at once, as many as this at a time: a hundred silent
// names take a few bounds of the window's wait, not a hundred.
constexpr std::size_t kLookupsAtOnce = 32;

// Gateways' addresses: a dotted one converted, names looked up together
// before anything is sent, each given up after the window's bound.
class GatewayAddresses {
public:
    void LookUp(const std::vector<std::string>& names)
    {
        if (names.empty())
            return;  // dotted addresses only: no lookup, and nothing set up for one
        HostLookups lookups;
        std::size_t next = 0;
        std::size_t waiting = 0;
        while (next < names.size() || waiting > 0) {
            for (; next < names.size() && waiting < kLookupsAtOnce; ++next, ++waiting)
                lookups.Start(names[next], {}, 1);
            for (HostLookups::Outcome& answer : lookups.Collect()) {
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

    HostLookups::Outcome Of(const std::string& target)
    {
        if (const auto dotted = ParseDottedIPv4(target))
            return {target, dotted, {}, {}, 1, CommandRoute::Gateway};
        if (m_known.find(target) == m_known.end())
            LookUp({target});
        return m_known[target];
    }

private:
    void Keep(HostLookups::Outcome answer)
    {
        if (answer.address)
            if (const std::string fault = GatewayAddressFault(*answer.address); !fault.empty()) {
                answer.failure = "resolves to " + DottedAddress(*answer.address) + ", which " + fault;
                answer.address.reset();
            }
        const std::string name = answer.name;
        m_known[name] = std::move(answer);
    }

    std::map<std::string, HostLookups::Outcome> m_known;
};

// A device's reason under its target's name, once: a port's own reasons
// begin with the port's name already.
std::string Prefixed(const std::string& target, const std::string& reason)
{
    return reason.starts_with(target + ": ") ? reason : target + ": " + reason;
}

// What becomes of a device whose commands are composed: "send", or with
// --check "planned", or "unchanged" where the journal says it took the same
// already, or "failed" where its journal cannot be trusted (why then says so).
// The journal is kept by the device (device), whatever the target called it.
// Settings by name are told apart setting by setting, against the journal's
// commands of their kinds; the journal's others are kept (done.earlier).
std::string Decide(const CtlRequest& request, JournalKeeping keeping, FinishedDevice& done, const std::string& device,
                   std::string& why)
{
    TargetOutcome& outcome = done.outcome;
    const CommandSet& composed = *done.composed;
    const bool bySetting = keeping == JournalKeeping::BySetting;
    const std::string go = request.check ? "planned" : "send";
    if (bySetting)
        outcome.changes = SettingChanges(nullptr, composed);
    if (request.journal.empty())
        return go;
    const std::string path = JournalFilePath(request.journal, device);
    const JournalRead journal = ReadJournal(path);
    if (!journal.error.empty() && !request.force) {
        why = "journal " + journal.error + "; nothing sent (--force sends and writes it anew)";
        return "failed";
    }
    if (!journal.entry) {
        if (!bySetting)
            outcome.changes.push_back("no journal yet: every step");
        return go;
    }
    if (journal.entry->target != ShownAsUtf8(device) && !request.force) {
        why = "journal " + path + ": it names " + journal.entry->target + ", not this device (" + device +
              "); nothing sent";
        return "failed";
    }
    if (bySetting) {
        outcome.changes = SettingChanges(&journal.entry->commands, composed);
        done.earlier = std::make_unique<CommandSet>(StepsKept(journal.entry->commands, composed));
        return outcome.changes.empty() && !request.force ? "unchanged" : go;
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

// Devices one after another, as the source gives them; each one's line on
// out, its reason on err and its report row once its evidence is in, in the
// devices' order. The run waits once, at its end, for the evidence still
// outstanding (not once a device).
class JobRun {
public:
    JobRun(std::string_view setName, JournalKeeping keeping, const std::vector<std::string>& columns,
           const CtlRequest& request, std::FILE* out, std::FILE* err)
        : m_setName(setName), m_keeping(keeping), m_columns(columns), m_request(request), m_out(out), m_err(err), m_finished(columns)
    {
    }

    int Run(const std::function<bool(ApplyDevice&, std::string&)>& nextDevice, GatewayAddresses& addresses,
            IDeviceLinks* givenLinks)
    {
        std::string why;
        // A check writes no file at all: the report and log of the last real run stay as they were.
        if (!m_request.check && !m_request.report.empty() &&
            !m_report.Open(m_request.report, ReportHeader(m_columns), why))
            return Usage(m_err, why);
        // Made only when asked for: a send without --log pays nothing for a log.
        std::unique_ptr<TrafficFileWriter> logFile;
        if (!m_request.check && !m_request.log.empty()) {
            logFile = std::make_unique<TrafficFileWriter>();
            if (!logFile->Open(m_request.log, why, TrafficFileFormatOfChosenName(m_request.log)))
                return Usage(m_err, why);
        }
        // Every report of the links passes the watch on its way to the log.
        EvidenceWatch watch(logFile.get());
        // The program's endpoint is bound at the first datagram, not before:
        // a run for serial ports alone leaves port 6500 to others.
        SystemLinks systemLinks(&watch);
        DeviceSender sender(givenLinks != nullptr ? *givenLinks : systemLinks, &watch);
        sender.WatchEvidence(&watch);
        m_watch = &watch;

        ApplyDevice device;
        bool exhausted = false;  // every device of the source was sent
        while (!StopRequested()) {
            if (!nextDevice(device, why)) {
                exhausted = why.empty();
                break;
            }
            FinishedDevice done = Do(sender, addresses, device);
            // Held only behind a device that still waits, or while it waits itself.
            if (m_finished.Empty() && !Awaits(done.result.ticket))
                Finish(done);
            else
                m_finished.Push(done);
            // Answers read now and then, so the endpoint's room never fills.
            if (++m_sinceRead == kDevicesBetweenReads) {
                sender.AwaitEvidence(std::chrono::milliseconds(0));
                m_sinceRead = 0;
            }
            FlushDone(false);
        }
        // A signal after the last device was sent stops no sending: only a
        // device still to come makes the run one cut short (it is read, not sent).
        if (!exhausted && why.empty() && !nextDevice(device, why))
            exhausted = why.empty();
        if (!why.empty()) {
            // The list changed on disk between the check and the sending.
            SayOn(m_err, why);
            m_status = kExitSomeFailed;
        }
        const bool allSent = exhausted;
        sender.AwaitEvidence(allSent ? m_request.answerWait : std::chrono::milliseconds(0), [] { return StopRequested(); });
        FlushDone(true);
        if (why.empty() && StopRequested()) {
            SayOn(m_err, allSent ? "stopped by a signal while waiting for what the devices send back; the devices "
                                   "not heard from yet are silent"
                                 : "stopped by a signal; the devices after the last one printed were not sent");
            m_status = kExitSomeFailed;
        }
        for (const std::string& failure : {m_report.Failure(), logFile ? logFile->Failure() : std::string()})
            if (!failure.empty()) {
                SayOn(m_err, failure);
                m_status = kExitSomeFailed;
            }
        if (m_request.json)
            PrintLine(m_out, SummaryJson(m_results, m_request.check, m_status));
        return m_status;
    }

private:
    static constexpr std::size_t kDevicesBetweenReads = 64;

    FinishedDevice Do(DeviceSender& sender, GatewayAddresses& addresses, const ApplyDevice& device)
    {
        FinishedDevice done;
        TargetOutcome& outcome = done.outcome;
        outcome.target = device.target.text;
        // The values are printed only in JSON and the report.
        if (m_request.json || m_report.IsOpen())
            for (std::size_t c = 0; c < m_columns.size() && c < device.values.size(); ++c)
                outcome.values.emplace_back(m_columns[c], device.values[c]);
        done.composed = std::make_unique<CommandSet>();
        for (const WireCommand& command : device.commands) {
            CommandStep step;
            step.route = command.route;
            const CarriedCommand carried = ReadCarriedCommand(command.route, command.wire);
            const std::span<const std::uint8_t> bytes = CommandBytes(carried, command.wire);
            step.bytes.assign(bytes.begin(), bytes.end());
            step.copies = command.copies;
            done.composed->steps.push_back(std::move(step));
        }
        outcome.steps = done.composed.get();
        // The device, resolved once: a gateway's name that finds no
        // address fails here, in a check as in the run.
        std::optional<in_addr> gateway;
        DeviceSendResult& result = done.result;
        const Device to = [&] {
            if (device.target.link == LinkKind::Gateway) {
                const HostLookups::Outcome found = addresses.Of(device.target.text);
                gateway = found.address;
                if (!gateway) {
                    outcome.result = "failed";
                    result = DeviceSendResult::Failed("host name: " + found.failure + "; nothing sent");
                }
            }
            return DeviceOf(device.target, gateway, m_request.speed, m_request.canRate);
        }();
        if (!outcome.result.empty() && !m_request.check)
            sender.RecordFailure(to, result.reason);
        const std::string deviceName = DeviceName(device.target, gateway);
        done.deviceName = deviceName;
        if (outcome.result.empty())
            outcome.result = Decide(m_request, m_keeping, done, deviceName, result.reason);
        if (outcome.result != "send")
            return done;
        std::string why;
        if (!m_request.journal.empty()) {
            // Cleared before the device is sent anything: a run that ends
            // anywhere leaves the device to be sent again.
            done.journalPath = JournalFilePath(m_request.journal, deviceName);
            if (!ClearJournal(done.journalPath, why)) {
                result = DeviceSendResult::Failed("journal " + why);
                sender.RecordFailure(to, result.reason);
                outcome.result = "failed";
                done.journalPath.clear();
                return done;
            }
        }
        result = sender.Send(to, device.commands);
        outcome.result = result.Sent() ? "sent" : "failed";
        if (!result.Sent())
            done.journalPath.clear();
        // Held until its evidence is in: its steps only where they are still
        // to be printed (--json) or kept (the journal), so that a run to many
        // silent devices holds little of each.
        if (!m_request.json && done.journalPath.empty()) {
            done.composed.reset();
            outcome.steps = nullptr;
        }
        if (done.journalPath.empty())
            done.deviceName.clear();
        return done;
    }

    // Whether a device sent waits for its evidence still.
    bool Awaits(std::optional<std::size_t> ticket) const
    {
        // --answer-wait 0 waits for nothing: each line goes as its device is done.
        return m_request.answerWait.count() > 0 && ticket && m_watch->Of(*ticket) == Evidence::Silent;
    }

    // Prints, reports and journals the devices in order, as far as their
    // evidence is in; at the end every one, the silent ones as silent.
    void FlushDone(bool end)
    {
        while (!m_finished.Empty() && (end || !Awaits(m_finished.FrontTicket()))) {
            FinishedDevice done = m_finished.Pop();
            Finish(done);
        }
    }

    void Finish(FinishedDevice& done)
    {
        TargetOutcome& outcome = done.outcome;
        DeviceSendResult& result = done.result;
        outcome.evidence = result.ticket ? m_watch->Of(*result.ticket) : Evidence::None;
        if (outcome.evidence == Evidence::Unreachable) {
            outcome.result = "failed";
            result = DeviceSendResult::Failed(m_watch->Why(*result.ticket));
            done.journalPath.clear();
        } else if (outcome.evidence == Evidence::Silent && m_request.requireAnswer) {
            outcome.result = "failed";
            result = DeviceSendResult::Failed("nothing came back from it within the answer wait (--require-answer)");
            done.journalPath.clear();
        }
        std::string why;
        if (!done.journalPath.empty() && !WriteJournal(done.journalPath, JournalOf(done), why))
            result.reason = "sent, but the journal was not written: " + why + " (the next run sends it again)";
        outcome.reason = result.reason;
        ++m_results[outcome.result];
        const std::string shown = outcome.result == "refused" ? "failed" : outcome.result;
        if (m_request.json) {
            PrintLine(m_out, TargetJson(outcome));
        } else {
            // The human line keeps its words: a refused device has always read "failed".
            PrintTargetResult(m_out, outcome.target, shown, EvidenceName(outcome.evidence));
            if (m_request.check)
                PrintPlan(m_out, outcome);
        }
        // A device sent whose journal could not be written is no failure of
        // the device, but of the run: the reason is said, the status is 1.
        const bool took = outcome.result == "sent" || outcome.result == "unchanged" || outcome.result == "planned";
        if (!took || !result.reason.empty()) {
            if (!m_request.json)
                SayOn(m_err, Prefixed(outcome.target, result.reason));
            m_status = kExitSomeFailed;
        }
        if (m_report.IsOpen()) {
            std::vector<std::string> values;
            for (const auto& [column, value] : outcome.values)
                values.push_back(value);
            m_report.Add(ReportRow(outcome.target, values, shown, EvidenceName(outcome.evidence),
                                   std::chrono::system_clock::now(), result.reason));
        }
    }

    // What the device's journal holds once it took the run's commands.
    JournalEntry JournalOf(const FinishedDevice& done) const
    {
        JournalEntry entry{ShownAsUtf8(done.deviceName), std::string(m_setName), *done.composed};
        if (done.earlier)
            entry.commands.steps.insert(entry.commands.steps.begin(), done.earlier->steps.begin(),
                                        done.earlier->steps.end());
        return entry;
    }

    std::string_view m_setName;
    JournalKeeping m_keeping;
    const std::vector<std::string>& m_columns;
    const CtlRequest& m_request;
    std::FILE* m_out;
    std::FILE* m_err;
    ReportFile m_report;
    EvidenceWatch* m_watch = nullptr;
    HeldDevices m_finished;
    std::size_t m_sinceRead = 0;
    int m_status = kExitAllSent;
    std::map<std::string, std::uint64_t> m_results;
};

int RunJob(std::string_view setName, JournalKeeping keeping, const std::vector<std::string>& columns,
           const std::function<bool(ApplyDevice&, std::string&)>& nextDevice, GatewayAddresses& addresses,
           const CtlRequest& request, IDeviceLinks* givenLinks, std::FILE* out, std::FILE* err)
{
    JobRun run(setName, keeping, columns, request, out, err);
    return run.Run(nextDevice, addresses, givenLinks);
}

}  // namespace

int RunChecked(const CommandSet& set, std::string_view setName, const std::vector<std::string>& columns,
               const CheckedDevices::SourceOpener& openSource, const CtlRequest& request, IDeviceLinks* links,
               std::FILE* out, std::FILE* err, JournalKeeping keeping)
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
        if (const std::string problem = JournalFolderProblem(
                request.journal, request.check ? JournalUse::ReadByCheck : JournalUse::Kept);
            !problem.empty())
            return Usage(err, "--journal " + problem);
    GatewayAddresses addresses;
    const CheckedDevices::NameBook names{
        [&](const std::vector<std::string>& all) { addresses.LookUp(all); },
        [&](const std::string& name) { return addresses.AddressOf(name); }};
    std::string why;
    auto devices = CheckedDevices::Check(set, columns, {setName, nullptr, request.list, {}, false}, openSource,
                                          names, why);
    if (!devices)
        return Usage(err, why);
    const auto next = [&](ApplyDevice& device, std::string& whyNot) { return devices->Next(device, whyNot); };
    return RunJob(setName, keeping, columns, next, addresses, request, links, out, err);
}

CheckedDevices::SourceOpener ListedDevices(const std::string& list, const std::vector<std::string>& columns)
{
    return [list, columns](std::string& why) -> std::unique_ptr<DeviceSource> {
        auto rows = std::make_unique<ListRows>(list);
        std::vector<std::string> columnsAgain;
        if (!rows->Open(columnsAgain, why))
            return nullptr;
        if (columnsAgain != columns) {
            why = list + ": changed while it was read";
            return nullptr;
        }
        return rows;
    };
}
