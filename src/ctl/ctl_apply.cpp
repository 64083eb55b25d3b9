#include <cctype>
#include <functional>
#include <chrono>
#include <map>
#include <thread>

#include "commandset/apply_job.h"
#include "commandset/apply_report.h"
#include "commandset/command_set_file.h"
#include "commandset/set_sender.h"
#include "commandset/text_file.h"
#include "ctl/report_file.h"
#include "ctl/ctl_commands.h"
#include "capture/traffic_file_writer.h"
#include "protocol/tavik_protocol.h"
#include "transport/host_lookup.h"
#ifndef _WIN32
#include "port_mapping.h"
#endif

namespace {

int Usage(std::FILE* err, const std::string& why)
{
    std::fprintf(err, "morvanectl: %s\n", why.c_str());
    return kExitUsage;
}

// A gateway's address: a dotted one converted, a name looked up (each name
// once, given up after the window's bound).
class CGatewayAddresses {
public:
    const CHostLookups::Outcome& Of(const std::string& target)
    {
        if (const auto found = m_known.find(target); found != m_known.end())
            return found->second;
        CHostLookups::Outcome outcome{target, ParseDottedIPv4(target), {}, {}, 1, TrafficRoute::Gateway};
        if (!outcome.address) {
            CHostLookups lookups;
            lookups.Start(target, {}, 1);
            while (!lookups.Idle()) {
                for (CHostLookups::Outcome& answer : lookups.Collect())
                    outcome = std::move(answer);
                if (!lookups.Idle())
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        // Dotted addresses cost nothing to convert again: only names are kept.
        if (ParseDottedIPv4(target))
            return m_last = std::move(outcome);
        return m_known[target] = std::move(outcome);
    }

private:
    std::map<std::string, CHostLookups::Outcome> m_known;
    CHostLookups::Outcome m_last;
};

// Devices one after another, as the source gives them: a line per target on
// out, each reason on err, a row per device in the report.
int RunJob(const CSetPlan& plan, const std::vector<std::string>& columns,
           const std::function<bool(ApplyDevice&, std::string&)>& nextDevice, const CtlRequest& request,
           std::FILE* out, std::FILE* err)
{
    CReportFile report;
    std::string why;
    if (!request.report.empty() && !report.Open(request.report, ReportHeader(columns), why))
        return Usage(err, why);
    CTrafficFileWriter logFile;
    if (!request.log.empty() && !logFile.Open(request.log, why, TrafficFileFormatOfName(request.log)))
        return Usage(err, why);
    ITrafficObserver* observer = request.log.empty() ? nullptr : &logFile;

    CClientSock socket;
    std::string socketFailure;
    if (plan.NeedsDatagrams()) {
#ifdef _WIN32
        if (!SocketLibraryStartup())
            socketFailure = "Windows Sockets could not be started";
#endif
        if (socketFailure.empty() && !socket.Create(CClientSock::kLocalPort))
            socketFailure = BindFailureReason(socket.LastError(), CClientSock::kLocalPort);
        socket.SetObserver(observer);
    }
#ifndef _WIN32
    if (plan.NeedsSerial())
        LoadStoredPortMappingOrReport();  // COM<n> names the device the window's port settings give it
#endif
    CGatewayAddresses addresses;
    CSetSender sender(&socket, observer, request.speed);

    int status = kExitAllSent;
    std::vector<WireCommand> commands;
    ApplyDevice device;
    while (nextDevice(device, why)) {
        DeviceResult result;
        if (!plan.ForDevice(device.values, commands, result.reason)) {
            result.reason = "refused: " + result.reason;
        } else if (device.target.kind == Target::Kind::Serial) {
            result = sender.SendSerial(device.target, commands);
        } else if (!socketFailure.empty()) {
            result.reason = socketFailure + "; nothing sent";
            sender.RecordFailure(device.target, result.reason);
        } else if (const CHostLookups::Outcome& gateway = addresses.Of(device.target.text); !gateway.address) {
            result.reason = "host name: " + gateway.failure + "; nothing sent";
            sender.RecordFailure(device.target, result.reason);
        } else {
            result = sender.SendDatagrams(*gateway.address, commands);
        }
        const std::string_view word = result.sent ? "sent" : "failed";
        std::fprintf(out, "%s\t%s\n", device.target.text.c_str(), std::string(word).c_str());
        if (!result.sent) {
            std::fprintf(err, "morvanectl: %s: %s\n", device.target.text.c_str(), result.reason.c_str());
            status = kExitSomeFailed;
        }
        if (report.IsOpen())
            report.Add(ReportRow(device.target.text, device.values, word, std::chrono::system_clock::now(),
                                 result.reason));
    }
    if (!why.empty()) {
        // The list changed on disk between the check and the sending.
        std::fprintf(err, "morvanectl: %s; the devices after it were not sent\n", why.c_str());
        status = kExitSomeFailed;
    }
    std::fflush(out);
    for (const std::string& failure : {report.Failure(), logFile.Failure()})
        if (!failure.empty()) {
            std::fprintf(err, "morvanectl: %s\n", failure.c_str());
            status = kExitSomeFailed;
        }
    return status;
}

// A job of typed targets, checked and held whole (there are few of them).
int RunTypedJob(const ApplyJob& job, const CtlRequest& request, std::FILE* out, std::FILE* err)
{
    std::size_t next = 0;
    const auto typed = [&](ApplyDevice& device, std::string&) {
        if (next == job.devices.size())
            return false;
        device = job.devices[next++];
        return true;
    };
    return RunJob(job.plan, job.columns, typed, request, out, err);
}

// A device list read line by line; each call gives the next device, checked.
class CListDevices {
public:
    CListDevices(const std::string& path, CDeviceChecker* checker) : m_path(path), m_parser(path), m_checker(checker) {}

    bool Open(std::string& why) { return m_file.Open(m_path, why); }
    // Reads up to the header: the columns.
    bool Header(std::vector<std::string>& columns, std::string& why)
    {
        std::optional<DeviceRow> row;
        while (!m_parser.HasHeader())
            if (!TakeNextLine(row, why))
                return false;
        columns = m_parser.Columns();
        return true;
    }
    void UseChecker(CDeviceChecker* checker) { m_checker = checker; }
    bool Next(ApplyDevice& device, std::string& why)
    {
        std::optional<DeviceRow> row;
        while (!row)
            if (!TakeNextLine(row, why))
                return false;
        auto checked = m_checker->Check(std::move(row->target), std::move(row->values), row->line, why);
        if (!checked)
            return false;
        device = std::move(*checked);
        return true;
    }

private:
    std::string m_path;
    CDeviceListFile m_file;
    CDeviceListParser m_parser;
    CDeviceChecker* m_checker;

    // The next line through the parser: false at the end (why empty when the
    // list ended well) or on an error.
    bool TakeNextLine(std::optional<DeviceRow>& row, std::string& why)
    {
        std::string line;
        if (!m_file.NextLine(line, why)) {
            if (why.empty() && !m_parser.Finish())
                why = m_parser.Error();
            return false;
        }
        if (!m_parser.TakeLine(line, row)) {
            why = m_parser.Error();
            return false;
        }
        return true;
    }
};

// The command's bytes from hex arguments: two digits a byte, blanks anywhere between bytes.
std::optional<std::vector<std::uint8_t>> HexArguments(const std::vector<std::string>& arguments, std::string& why)
{
    std::string digits;
    for (const std::string& argument : arguments)
        for (char c : argument) {
            if (c == ' ' || c == '\t' || c == ',')
                continue;
            if (!std::isxdigit(static_cast<unsigned char>(c))) {
                why = "\"" + argument + "\" is not hex digits";
                return std::nullopt;
            }
            digits.push_back(c);
        }
    if (digits.empty() || digits.size() % 2 != 0) {
        why = "the command takes two hex digits a byte, at least one byte";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// What the window's send button refuses of a command on its route; empty when it goes.
std::string WindowRefusal(StepRoute route, const std::vector<std::uint8_t>& bytes)
{
    if (route == StepRoute::Serial && bytes.size() > tavik::kSerialFrameMaxBytes)
        return std::to_string(bytes.size()) + " bytes, more than the 8 a serial frame carries";
    if (bytes.size() > tavik::kDatagramCommandMaxBytes)
        return std::to_string(bytes.size()) + " bytes, more than the 255 a datagram command carries";
    if (route == StepRoute::Gateway && bytes.size() >= 2 && bytes[0] == tavik::kGatewayCommand &&
        bytes[1] == tavik::kGatewayAddress) {
        if (bytes.size() != tavik::kGatewayAddressLength)
            return "IP 설정이 잘못되었습니다. (an address command needs 6 bytes)";
        if (bytes[5] == 0)
            return "IP 설정이 잘못되었습니다. (the new address ends in 0)";
    }
    return {};
}

}  // namespace

int RunApply(const CtlRequest& request, std::FILE* out, std::FILE* err)
{
    const TextFileRead setFile = ReadTextFile(request.set, kMostSetFileBytes);
    if (!setFile.text)
        return Usage(err, setFile.error);
    const CommandSetRead set = ReadCommandSet(*setFile.text, request.set);
    if (!set.set)
        return Usage(err, set.error);
    if (request.list.empty()) {
        if (request.targets.empty())
            return Usage(err, "apply: no target (--to TARGET or --list DEVICES.csv)");
        const ApplyJobMade job = MakeApplyJob(*set.set, {request.set, nullptr, {}, request.targets, false});
        if (!job.job)
            return Usage(err, job.error);
        return RunTypedJob(*job.job, request, out, err);
    }
    if (!request.targets.empty())
        return Usage(err, "apply: give the targets either with --to or in a device list, not both");

    // The whole list is read and checked first, keeping nothing of a device
    // but a mark of its target; only then is it read again and sent.
    const ApplySource source{request.set, nullptr, request.list, {}, false};
    std::string why;
    std::vector<std::string> columns;
    CListDevices checking(request.list, nullptr);
    if (!checking.Open(why) || !checking.Header(columns, why))
        return Usage(err, why);
    auto checker = CDeviceChecker::Make(*set.set, columns, source, why);
    if (!checker)
        return Usage(err, why);
    checking.UseChecker(&*checker);
    ApplyDevice device;
    while (checking.Next(device, why)) {
    }
    if (!why.empty() || !checker->Finish(why))
        return Usage(err, why);

    auto sending = CDeviceChecker::Make(*set.set, columns, source, why);
    CListDevices devices(request.list, &*sending);
    std::vector<std::string> columnsAgain;
    if (!devices.Open(why) || !devices.Header(columnsAgain, why) || columnsAgain != columns)
        return Usage(err, why.empty() ? request.list + ": changed while it was read" : why);
    const auto next = [&](ApplyDevice& next, std::string& whyNot) { return devices.Next(next, whyNot); };
    return RunJob(sending->Plan(), columns, next, request, out, err);
}

int RunSend(const CtlRequest& request, std::FILE* out, std::FILE* err)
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
    const bool serial = targets.front().kind == Target::Kind::Serial;
    for (const Target& target : targets)
        if ((target.kind == Target::Kind::Serial) != serial)
            return Usage(err, "send: the targets mix gateways and serial ports; send to each kind apart");
    if (serial && request.envelope)
        return Usage(err, "send: --envelope is for a field device behind a gateway, not for a serial port");
    CommandStep step;
    step.route = serial ? StepRoute::Serial : request.envelope ? StepRoute::Envelope : StepRoute::Gateway;
    step.bytes = *bytes;
    step.copies = WindowCopies(step.route, step.bytes);
    if (const std::string refusal = WindowRefusal(step.route, step.bytes); !refusal.empty()) {
        for (const Target& target : targets) {
            std::fprintf(out, "%s\trefused\n", target.text.c_str());
            std::fprintf(err, "morvanectl: %s: %s; nothing sent\n", target.text.c_str(), refusal.c_str());
        }
        return kExitSomeFailed;
    }
    const ApplyJobMade job = MakeApplyJob(CommandSet{{step}}, {"command line", nullptr, {}, request.targets, false});
    if (!job.job)
        return Usage(err, job.error);
    return RunTypedJob(*job.job, request, out, err);
}
