#include "ctl/ctl_request.h"

#include <CLI/CLI.hpp>

namespace {

constexpr const char* kVersion = "morvanectl 1.0";
constexpr const char* kDescription =
    "Sends Tavik configuration commands and command sets, as Morvane's window sends them.\n"
    "TARGET: a gateway's IPv4 address or host name (datagrams from local port 6500 to its\n"
    "port 8000), or COM<n> or a device path (serial frames, 8E1; COM<n> follows the window's\n"
    "port mapping). Exit status: 0 every step reached every target, 1 any failed or was\n"
    "refused (diff: the sets differ), 2 a usage error or a set or list that cannot be read\n"
    "(nothing is sent).";

}  // namespace

CtlParse ParseCtlArguments(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    CtlRequest request;
    CLI::App app{kDescription, "morvanectl"};
    app.set_version_flag("--version", kVersion);
    // A path such as /tmp/set.toml is a path on every platform, never a Windows-style option.
    app.allow_windows_style_options(false);
    app.require_subcommand(1, 1);
    app.fallthrough();
    app.add_option("--log", request.log, "write the traffic log to FILE (tab-separated, as the log window saves it)")
        ->type_name("FILE");

    CLI::App* send = app.add_subcommand("send", "send one command to every target");
    send->add_option("--to", request.targets, "where the command goes (repeat for several)")
        ->required()
        ->allow_extra_args(false)
        ->type_name("TARGET");
    send->add_option("--speed", request.speed, "serial rate in bits per second (default 9600)")
        ->type_name("BAUD")
        ->check(CLI::Range(1, 4000000));
    send->add_flag("--envelope", request.envelope, "wrap the command for a field device behind the gateway");
    send->add_option("HEX", request.hex, "the command's bytes in hex (\"FC 02 06\" or FC0206)")->required();

    CLI::App* apply = app.add_subcommand("apply", "send a command set to every target");
    apply->add_option("SET", request.set, "the command set (TOML)")->required();
    apply->add_option("--to", request.targets, "a target (repeat for several)")->allow_extra_args(false)->type_name("TARGET");
    apply->add_option("--list", request.list, "a device list: CSV, a target and the open values per row")
        ->type_name("DEVICES.csv");
    apply->add_option("--report", request.report, "write a CSV report: target, each value, result, time, reason")
        ->type_name("REPORT.csv");
    apply->add_option("--speed", request.speed, "serial rate in bits per second (default 9600)")
        ->type_name("BAUD")
        ->check(CLI::Range(1, 4000000));

    CLI::App* show = app.add_subcommand("show", "print each step of a set with its meaning");
    show->add_option("SET", request.set, "the command set")->required();

    CLI::App* diff = app.add_subcommand("diff", "print what differs between two sets, setting by setting");
    diff->add_option("SET", request.set, "the first set")->required();
    diff->add_option("SET2", request.secondSet, "the second set")->required();

    std::vector<const char*> argv{"morvanectl"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error, out, err);
        return {std::nullopt, status == 0 ? 0 : kExitUsage};
    }
    if (send->parsed())
        request.command = CtlRequest::Command::Send;
    else if (apply->parsed())
        request.command = CtlRequest::Command::Apply;
    else if (show->parsed())
        request.command = CtlRequest::Command::Show;
    else
        request.command = CtlRequest::Command::Diff;
    if (request.speed == 0)
        request.speed = kDefaultSerialSpeed;
    return {request, 0};
}
