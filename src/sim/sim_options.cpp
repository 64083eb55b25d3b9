#include "sim/sim_options.h"

#include "base/option_reader.h"

#include <charconv>

#include "commandset/target.h"
#include "net_api.h"
#include "transport/gateway_link.h"
#include "transport/host_lookup.h"

const char* const kSimUsage =
    "usage: morvane-sim [--gateway ADDRESS|FIRST-LAST]... [--serial PATH|pty]... [--adapter PATH|pty]...\n"
    "                   [--baud N] [--state FILE] [--loss [TARGET=]PERCENT] [--delay [TARGET=]MS]\n"
    "                   [--silent TARGET] [--gone TARGET[@N]] [--bell TARGET] [--no-ack TARGET] [--seed N]\n"
    "                   [--quiet]\n"
    "       morvane-sim check STATE SET LIST\n"
    "       morvane-sim --help | --version\n"
    "\n"
    "Stands in for Tavik devices and keeps the settings their commands set:\n"
    "  --gateway    a Tavik-510 gateway on UDP port 8000 of a local address, a field device behind it;\n"
    "               FIRST-LAST gives every address of a range\n"
    "  --serial     a field device on a serial line: a device to open (8E1 at --baud), or a pseudo-terminal\n"
    "               made for it (\"pty\", or a path that does not exist yet: made a link to it)\n"
    "  --adapter    a USB-CAN adapter (slcan) with a field device on its bus, on such a line (8N1)\n"
    "  --state      writes every device's settings there as TOML at SIGUSR1 and at the end\n"
    "Faults (TARGET is a gateway's address, a line's path or slcan:PATH; none for every device):\n"
    "  --loss       that share of commands never arrives     --delay   each command is taken that late\n"
    "  --silent     the device never answers                 --gone    it goes away after N commands (0)\n"
    "  --bell       the adapter refuses every frame with BELL\n"
    "  --no-ack     the adapter's bus has no node on it: frames are taken, none acknowledged, and its\n"
    "               status flags say bus error and error passive\n"
    "Each command is printed as TARGET<TAB>DEVICE<TAB>RESULT<TAB>MEANING, RESULT one of taken, unknown,\n"
    "malformed, elsewhere, lost, gone (and an adapter's own lines: line, refused).\n"
    "check: one line per device of the list, TARGET<TAB>same|differs|missing, with what differs on\n"
    "standard error; exit status 0 when every device holds what the set and list give it, 1 when not,\n"
    "2 for a usage error or a file that cannot be read.\n";

namespace {

// Takes decimal digits from end to end. from_chars skips no space and accepts no plus sign, and
// for an unsigned type no minus either; the comparison with the end catches trailing text such as
// the x in "12x". A number too large for 64 bits is an error, not a wrapped value.
std::optional<std::uint64_t> Number(std::string_view text, std::uint64_t most)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > most)
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> GatewayAddress(const std::string& text, std::string& why)
{
    const std::optional<in_addr> address = ParseDottedIPv4(text);
    if (!address) {
        why = "'" + text + "' is no IPv4 address in four dotted decimals";
        return std::nullopt;
    }
    if (std::string fault = GatewayAddressFault(*address); !fault.empty()) {
        why = text + ": " + fault;
        return std::nullopt;
    }
    return ntohl(address->s_addr);
}

std::string Dotted(std::uint32_t address)
{
    in_addr a{};
    a.s_addr = htonl(address);
    return DottedAddress(a);
}

bool AddGateways(const std::string& text, SimOptions& options, std::string& why)
{
    // Without a dash, find gives npos, substr takes the whole text and last stays equal to first,
    // so a single address is a range of one.
    const std::size_t dash = text.find('-');
    const auto first = GatewayAddress(text.substr(0, dash), why);
    if (!first)
        return false;
    std::uint32_t last = *first;
    if (dash != std::string::npos) {
        const auto end = GatewayAddress(text.substr(dash + 1), why);
        if (!end)
            return false;
        if (*end < *first) {
            why = "the range " + text + " ends before it starts";
            return false;
        }
        last = *end;
    }
    // The counter has 64 bits because a 32-bit one could never exceed a last of 0xFFFFFFFF, and
    // the loop would not end.
    for (std::uint64_t a = *first; a <= last; ++a) {
        // The limit counts the gateways of all --gateway options together, not those of one range.
        if (options.gateways.size() >= kMostSimGateways) {
            why = "more than " + std::to_string(kMostSimGateways) + " gateways";
            return false;
        }
        in_addr address{};
        address.s_addr = htonl(static_cast<std::uint32_t>(a));
        if (!GatewayAddressFault(address).empty())
            continue;  // an address in the range that no gateway can take (x.x.x.0)
        options.gateways.push_back({static_cast<std::uint32_t>(a), Dotted(static_cast<std::uint32_t>(a))});
    }
    return true;
}

bool AddFault(SimFaultRequest::Kind kind, const std::string& text, SimOptions& options, std::string& why)
{
    SimFaultRequest request;
    request.kind = kind;
    std::string value = text;
    if (kind == SimFaultRequest::Kind::Silent || kind == SimFaultRequest::Kind::Bell || kind == SimFaultRequest::Kind::NoAck) {
        request.target = text;
        value.clear();
    } else if (kind == SimFaultRequest::Kind::Gone) {
        const std::size_t at = text.rfind('@');
        request.target = text.substr(0, at);
        value = at == std::string::npos ? "0" : text.substr(at + 1);
    } else if (const std::size_t equals = text.rfind('='); equals != std::string::npos) {
        request.target = text.substr(0, equals);
        value = text.substr(equals + 1);
    }
    if (!value.empty() || kind == SimFaultRequest::Kind::Loss || kind == SimFaultRequest::Kind::Delay) {
        const std::uint64_t most = kind == SimFaultRequest::Kind::Loss    ? 100
                                   : kind == SimFaultRequest::Kind::Delay ? 60000
                                                                          : UINT32_MAX;
        const auto number = Number(value, most);
        if (!number) {
            why = "'" + value + "' is no number from 0 to " + std::to_string(most);
            return false;
        }
        request.value = *number;
    }
    if ((kind == SimFaultRequest::Kind::Silent || kind == SimFaultRequest::Kind::Bell ||
         kind == SimFaultRequest::Kind::Gone) &&
        request.target.empty()) {
        why = "the fault needs the device's target";
        return false;
    }
    options.faults.push_back(std::move(request));
    return true;
}

}  // namespace

SimOptionsRead ReadSimOptions(const std::vector<std::string>& args)
{
    SimOptions options;
    const auto usage = [](std::string why) { return SimOptionsRead{std::nullopt, std::move(why)}; };
    if (!args.empty() && args[0] == "check") {
        if (args.size() != 4)
            return usage("check takes the state file, the set and the device list");
        options.check = true;
        options.checkState = args[1];
        options.checkSet = args[2];
        options.checkList = args[3];
        return {std::move(options), {}};
    }
    static constexpr OptionRule kOptions[]{
        {"--help"},          {"-h"},           {"--quiet"},       {"--gateway", true}, {"--serial", true},
        {"--adapter", true}, {"--state", true}, {"--baud", true}, {"--seed", true},    {"--loss", true},
        {"--delay", true},   {"--silent", true}, {"--gone", true}, {"--bell", true},   {"--no-ack", true},
    };
    const OptionsRead read = ReadOptions(args, kOptions);
    if (!read.ok())
        return usage(read.why);
    for (const OptionItem& item : read.items) {
        const std::string& option = item.name;
        const std::string& value = item.value;
        if (item.operand)
            return usage("unknown argument '" + value + "'");
        if (option == "--help" || option == "-h")
            return {std::nullopt, {}, true};
        if (option == "--quiet") {
            options.quiet = true;
            continue;
        }
        std::string why;
        bool ok = true;
        if (option == "--gateway")
            ok = AddGateways(value, options, why);
        else if (option == "--serial")
            options.serials.push_back(value);
        else if (option == "--adapter")
            options.adapters.push_back(value);
        else if (option == "--state") {
            options.statePath = value;
            ok = !value.empty();
            why = "a file's name is needed";
        }
        else if (option == "--baud") {
            const auto baud = Number(value, 4000000);
            ok = baud && *baud > 0;
            if (ok)
                options.baud = static_cast<int>(*baud);
            else
                why = "'" + value + "' is no line speed";
        } else if (option == "--seed") {
            const auto seed = Number(value, UINT32_MAX);
            ok = seed.has_value();
            if (ok)
                options.seed = static_cast<std::uint32_t>(*seed);
            else
                why = "'" + value + "' is no seed (0 to 4294967295)";
        } else if (option == "--loss")
            ok = AddFault(SimFaultRequest::Kind::Loss, value, options, why);
        else if (option == "--delay")
            ok = AddFault(SimFaultRequest::Kind::Delay, value, options, why);
        else if (option == "--silent")
            ok = AddFault(SimFaultRequest::Kind::Silent, value, options, why);
        else if (option == "--gone")
            ok = AddFault(SimFaultRequest::Kind::Gone, value, options, why);
        else if (option == "--bell")
            ok = AddFault(SimFaultRequest::Kind::Bell, value, options, why);
        else if (option == "--no-ack")
            ok = AddFault(SimFaultRequest::Kind::NoAck, value, options, why);
        if (!ok)
            return usage(option + ": " + why);
    }
    if (options.gateways.empty() && options.serials.empty() && options.adapters.empty())
        return usage("no device to stand in for (--gateway, --serial or --adapter)");
    return {std::move(options), {}};
}
