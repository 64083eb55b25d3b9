#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "commandset/apply_job.h"
#include "commandset/apply_report.h"
#include "commandset/command_set_file.h"
#include "commandset/set_sender.h"
#include "commandset/text_file.h"
#include "ctl/ctl_commands.h"
#include "log/traffic_file_writer.h"
#include "protocol/tavik_protocol.h"
#include "transport/host_lookup.h"
#ifndef _WIN32
#include "port_mapping.h"
#endif

namespace {

int Usage(std::ostream& err, const std::string& why)
{
    err << "morvanectl: " << why << "\n";
    return kExitUsage;
}

// Every host name among the targets looked up at once, each given up after
// the window's bound; dotted addresses converted directly.
std::map<std::string, CHostLookups::Outcome> LookUpNames(const std::vector<ApplyDevice>& devices)
{
    std::map<std::string, CHostLookups::Outcome> answers;
    CHostLookups lookups;
    for (const ApplyDevice& device : devices) {
        if (device.target.kind != Target::Kind::Datagram || answers.count(device.target.text) != 0)
            continue;
        if (const auto dotted = ParseDottedIPv4(device.target.text)) {
            answers[device.target.text] = {device.target.text, dotted, {}, {}, 1, TrafficRoute::Gateway};
            continue;
        }
        answers[device.target.text] = {device.target.text, std::nullopt, "not looked up", {}, 1, TrafficRoute::Gateway};
        lookups.Start(device.target.text, {}, 1);
    }
    while (!lookups.Idle()) {
        for (CHostLookups::Outcome& outcome : lookups.Collect())
            answers[outcome.name] = std::move(outcome);
        if (!lookups.Idle())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return answers;
}

// The job run device after device: a line per target on out, each reason on
// err, a row per device in the report.
int RunJob(const ApplyJob& job, const CtlRequest& request, std::ostream& out, std::ostream& err)
{
    std::ofstream report;
    if (!request.report.empty()) {
        report.open(std::filesystem::path(std::u8string(request.report.begin(), request.report.end())),
                    std::ios::binary | std::ios::trunc);
        if (!report)
            return Usage(err, request.report + ": cannot be opened for writing");
        report << ReportHeader(job.columns) << std::flush;
    }
    CTrafficFileWriter logFile;
    std::string why;
    if (!request.log.empty() && !logFile.Open(request.log, why))
        return Usage(err, why);
    ITrafficObserver* observer = request.log.empty() ? nullptr : &logFile;

    CClientSock socket;
    std::string socketFailure;
    if (job.plan.NeedsDatagrams()) {
#ifdef _WIN32
        if (!SocketLibraryStartup())
            socketFailure = "Windows Sockets could not be started";
#endif
        if (socketFailure.empty() && !socket.Create(CClientSock::kLocalPort))
            socketFailure = BindFailureReason(socket.LastError(), CClientSock::kLocalPort);
        socket.SetObserver(observer);
    }
#ifndef _WIN32
    if (job.plan.NeedsSerial())
        LoadStoredPortMappingOrReport();  // COM<n> names the device the window's port settings give it
#endif
    const auto names = LookUpNames(job.devices);
    CSetSender sender(&socket, observer, request.speed);

    int status = kExitAllSent;
    std::vector<WireCommand> commands;
    for (const ApplyDevice& device : job.devices) {
        DeviceResult result;
        if (!job.plan.ForDevice(device.values, commands, result.reason)) {
            result.reason = "refused: " + result.reason;
        } else if (device.target.kind == Target::Kind::Serial) {
            result = sender.SendSerial(device.target, commands);
        } else if (!socketFailure.empty()) {
            result.reason = socketFailure + "; nothing sent";
            sender.RecordFailure(device.target, result.reason);
        } else if (const CHostLookups::Outcome& name = names.at(device.target.text); !name.address) {
            result.reason = "host name: " + name.failure + "; nothing sent";
            sender.RecordFailure(device.target, result.reason);
        } else {
            result = sender.SendDatagrams(*name.address, commands);
        }
        const std::string_view word = result.sent ? "sent" : "failed";
        out << device.target.text << "\t" << word << "\n";
        if (!result.sent) {
            err << "morvanectl: " << device.target.text << ": " << result.reason << "\n";
            status = kExitSomeFailed;
        }
        if (report.is_open())
            report << ReportRow(device.target.text, device.values, word, std::chrono::system_clock::now(),
                                result.reason)
                   << std::flush;
    }
    out.flush();
    if (report.is_open() && !report) {
        err << "morvanectl: " << request.report << ": write failed (is the disk full?)\n";
        status = kExitSomeFailed;
    }
    if (!logFile.Failure().empty()) {
        err << "morvanectl: " << logFile.Failure() << "\n";
        status = kExitSomeFailed;
    }
    return status;
}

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

int RunApply(const CtlRequest& request, std::ostream& out, std::ostream& err)
{
    const TextFileRead setFile = ReadTextFile(request.set, kMostSetFileBytes);
    if (!setFile.text)
        return Usage(err, setFile.error);
    const CommandSetRead set = ReadCommandSet(*setFile.text, request.set);
    if (!set.set)
        return Usage(err, set.error);
    std::optional<DeviceList> list;
    if (!request.list.empty()) {
        const TextFileRead listFile = ReadTextFile(request.list, kMostListFileBytes);
        if (!listFile.text)
            return Usage(err, listFile.error);
        DeviceListRead read = ReadDeviceList(*listFile.text, request.list);
        if (!read.list)
            return Usage(err, read.error);
        list = std::move(read.list);
    } else if (request.targets.empty()) {
        return Usage(err, "apply: no target (--to TARGET or --list DEVICES.csv)");
    }
    const ApplyJobMade job = MakeApplyJob(
        *set.set, {request.set, list ? &*list : nullptr, request.list, request.targets, false});
    if (!job.job)
        return Usage(err, job.error);
    return RunJob(*job.job, request, out, err);
}

int RunSend(const CtlRequest& request, std::ostream& out, std::ostream& err)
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
            out << target.text << "\trefused\n";
            err << "morvanectl: " << target.text << ": " << refusal << "; nothing sent\n";
        }
        return kExitSomeFailed;
    }
    const ApplyJobMade job = MakeApplyJob(CommandSet{{step}}, {"command line", nullptr, {}, request.targets, false});
    if (!job.job)
        return Usage(err, job.error);
    return RunJob(*job.job, request, out, err);
}
