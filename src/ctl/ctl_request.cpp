/*
 * Turns morvanectl's arguments into a CtlRequest, or ends the run with a status: help and version
 * go to out with 0, a refusal goes to err with 2. ParseCtlArguments has ReadOptions split the
 * arguments by the kOptions table, stores each option as it comes, and then judges operands and
 * option combinations once the command is known. A refusal leaves through Refuse, whose reason
 * SayOn also keeps for LastSaid. AsksForJson and AsksForCheck scan the raw arguments instead, so
 * they answer even when the parse yields no request. Nothing here opens a file or reaches a
 * device; texts such as targets, hex and file names are stored unread.
 */
#include "ctl/ctl_request.h"

#include "base/option_reader.h"
#include "base/version.h"
#include "ctl/ctl_output.h"
#include "transport/serial_places.h"

#include <charconv>
#include <cstdio>

namespace {

// The help up to the --to line. It is printed in three pieces, this one, TargetHelp() and
// kHelpAfterTarget, because the --to text depends on RemoteLineKinds() and is built at run time.
// The two fixed pieces are wrapped by hand.
constexpr const char* kHelp =
    "Usage: morvanectl [--log FILE] [--json] [--check] send --to TARGET [--to TARGET]... [--speed BAUD]\n"
    "                                [--can-rate RATE] [--envelope] [--answer-wait SECONDS]\n"
    "                                [--require-answer] HEX...\n"
    "       morvanectl [--log FILE] [--json] [--check] apply SET [--to TARGET]... [--list DEVICES.csv]\n"
    "                                 [--report REPORT.csv] [--speed BAUD] [--can-rate RATE]\n"
    "                                 [--journal DIR [--force]] [--answer-wait SECONDS]\n"
    "                                 [--require-answer]\n"
    "       morvanectl [--log FILE] [--json] [--check] set [--to TARGET]... [--list DEVICES.csv]\n"
    "                               [--report REPORT.csv] [--speed BAUD] [--can-rate RATE]\n"
    "                               [--journal DIR [--force]] [--answer-wait SECONDS]\n"
    "                               [--require-answer] NAME=VALUE...\n"
    "       morvanectl show [SET]\n"
    "       morvanectl diff SET SET\n"
    "       morvanectl --help | --version\n"
    "\n"
    "Sends Tavik configuration commands and command sets as Morvane's window sends them.\n"
    "\n"
    "  send          send one command, in hex (\"FC 02 06\" or FC0206; \"\" the empty one), to every target\n"
    "  apply         send every step of a command set (TOML) to every target or listed device\n"
    "  set           compose each setting by name (can_rate=500K, mode=응답모드, ...) into its\n"
    "                command as the window does and send it to every target or listed device (a\n"
    "                gateway's setting twice); a list's columns named after settings give each\n"
    "                device its own value\n"
    "  show          print each step of a set with its meaning; without a set, every setting's\n"
    "                name, the device that takes it, its command and its values\n"
    "  diff          print what differs between two sets, setting by setting\n"
    ;

// An option's line of the help: its text after the option, wrapped to the
// help's width under a margin of 16.
std::string WrappedHelp(std::string_view option, std::string_view text)
{
    // The margin is the column where the hand-wrapped option texts start too. An option must fit
    // in it with its two leading spaces, since the resize below pads a short one but would cut a
    // longer one.
    constexpr std::size_t kMargin = 16, kWidth = 100;
    std::string help = "  " + std::string(option);
    help.resize(kMargin, ' ');
    std::size_t column = kMargin;
    bool first = true;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // The 1 is the space before the word: at column 95 a word of 4 ends at exactly 100 and
        // stays, one of 5 goes to the next line. The first word is exempt, so the option's own
        // line never stays empty. A word longer than the line is kept whole. Sizes are bytes,
        // which equal columns for ASCII text only.
        if (!first && column + 1 + word.size() > kWidth) {
            help += "\n" + std::string(kMargin, ' ');
            column = kMargin;
        } else if (!first) {
            help += ' ';
            ++column;
        }
        help += word;
        column += word.size();
        first = false;
    }
    return help + "\n";
}

// What --to takes; the places a serial line can be elsewhere are their own kinds' words.
std::string TargetHelp()
{
    std::string places;
    std::string_view family;
    for (const RemoteLineKind& kind : RemoteLineKinds()) {
        // A new family opens its own clause and a further kind of the same family is joined with
        // "or". Only the previous family is remembered, so kinds of one family must stand next to
        // each other in RemoteLineKinds() or the family is introduced twice.
        places += kind.family != family ? ", or a " + std::string(kind.family) + "'s line: " : " or ";
        family = kind.family;
        places += std::string(kind.form) + " (" + std::string(kind.what) + ")";
    }
    return WrappedHelp("--to TARGET",
                       "a gateway's IPv4 address or host name (datagrams from local port 6500 to its port 8000), "
                       "or COM<n> or a device path (serial frames, 8E1; COM<n> follows the window's port mapping)" +
                           places +
                           ", or slcan: and such a port (a USB-CAN adapter speaking slcan there, 8N1, field devices "
                           "on its bus); repeat for several");
}
// The defaults are written out here by hand: 9600 must follow kDefaultSerialSpeed, and 3.5 must
// follow kDefaultAnswerWaitMs, as must the 3.5 in the --answer-wait refusal.
constexpr const char* kHelpAfterTarget =
    "  --envelope    send: wrap the command for a field device behind the gateway\n"
    "  --speed BAUD  serial rate in bits per second (default 9600)\n"
    "  --can-rate RATE  the CAN bus's bit rate for slcan: targets, required for them:\n"
    "                10k, 20k, 50k, 100k, 125k, 250k, 500k, 800k or 1M\n"
    "  --list FILE   apply, set: a device list (CSV: a target, then one column per open value)\n"
    "  --report FILE apply, set: a CSV report (target, each value, result, evidence, time, reason)\n"
    "  --json        one JSON object per target on standard output (its values, result, steps with\n"
    "                bytes and meaning, reason), then a summary object\n"
    "  --check       read and check everything and print the plan, each target's steps in the\n"
    "                window's words; nothing is sent (status 0 when all of it could be sent)\n"
    "  --journal DIR apply, set: keep in DIR what each device last took whole; a device whose commands\n"
    "                are the same as then is \"unchanged\" and sent nothing (unless --force); with\n"
    "                --check the plan says what would change, setting by setting\n"
    "  --force       apply, set: send even to devices the journal says took the same\n"
    "  --answer-wait SECONDS  how long the run waits at its end for what its devices send back or\n"
    "                the system says of them (default 3.5; 0 waits for nothing): each device's\n"
    "                evidence is answered, silent or unreachable (which fails it), or none\n"
    "  --require-answer  a device that stays silent fails too\n"
    "  --log FILE    the traffic log, written as it happens: a pcapng capture when FILE ends\n"
    "                in .pcapng (Wireshark, tshark), a candump log in .log (can-utils,\n"
    "                python-can), tab-separated text otherwise\n"
    "\n"
    "Exit status: 0 every step reached every target (diff: the same), 1 some failed or were refused\n"
    "(diff: they differ), 2 a usage error or a set or list that cannot be read (nothing is sent).\n";

// Both limits are also printed in the refusals, so a changed value shows there by itself.
constexpr int kMostSpeed = 4000000;
constexpr int kMostAnswerWaitS = 3600;

// "3", "0.5", "10.25": seconds to the millisecond, 0 to an hour.
std::optional<std::chrono::milliseconds> SecondsText(std::string_view text)
{
    // Digits are needed on both sides of a point: "3" and "3.0" pass, ".5" and "3." do not. More
    // than three decimals are refused rather than rounded.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view part = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() || part.size() > 3 || (point != std::string_view::npos && part.empty()))
        return std::nullopt;
    int seconds = 0;
    const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), seconds);
    // from_chars stops at the first character it cannot use, so the end is compared as well: "3x"
    // would otherwise read as 3. The upper limit also keeps the product in the return within an
    // int, at most 3600000.
    if (error != std::errc() || end != whole.data() + whole.size() || seconds < 0 || seconds > kMostAnswerWaitS)
        return std::nullopt;
    int millis = 0;
    // Missing decimals count as zeros, which scales the fraction to milliseconds: "10.25" has the
    // part "25", read as 2, 5, 0, giving 250 and a result of 10250 ms.
    for (std::size_t i = 0; i < 3; ++i) {
        const char digit = i < part.size() ? part[i] : '0';
        if (digit < '0' || digit > '9')
            return std::nullopt;
        millis = millis * 10 + (digit - '0');
    }
    // The whole seconds may equal the limit, so a fraction on top must be refused here: 3600.000
    // passes, 3600.001 does not.
    if (seconds == kMostAnswerWaitS && millis != 0)
        return std::nullopt;
    return std::chrono::milliseconds(seconds * 1000 + millis);
}

// Says why on err, adds the hint and gives the result that ends the run: no request and status 2.
// Callers return it at once, so only one reason is reported.
CtlParse Refuse(std::FILE* err, const std::string& why)
{
    SayOn(err, why);
    std::fputs("Try 'morvanectl --help' for more information.\n", err);
    return {std::nullopt, kExitUsage};
}

}  // namespace

namespace {

// Looks for the exact argument and stops at "--", after which the words are operands.
bool AsksFor(const std::vector<std::string>& arguments, std::string_view option)
{
    for (const std::string& argument : arguments) {
        if (argument == "--")
            return false;
        if (argument == option)
            return true;
    }
    return false;
}

}  // namespace

bool AsksForJson(const std::vector<std::string>& arguments) { return AsksFor(arguments, "--json"); }
bool AsksForCheck(const std::vector<std::string>& arguments) { return AsksFor(arguments, "--check"); }

// The entries marked true are the ones whose value ParseCtlArguments uses. A new option needs both
// an entry here and a branch in the loop there: the chain has no final else, so an item without a
// branch would be dropped silently.
constexpr OptionRule kOptions[]{
    {"--help"},          {"-h"},           {"--version"},      {"--envelope"},     {"--json"},
    {"--check"},         {"--force"},      {"--require-answer"}, {"--to", true},   {"--speed", true},
    {"--list", true},    {"--report", true}, {"--log", true},  {"--can-rate", true}, {"--journal", true},
    {"--answer-wait", true},
};

CtlParse ParseCtlArguments(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err)
{
    CtlRequest request;
    std::string command;
    std::vector<std::string> operands;
    const OptionsRead read = ReadOptions(arguments, kOptions);
    // Checked before any item is acted on: a line that cannot be read is refused even if it also
    // holds --help.
    if (!read.ok())
        return Refuse(err, read.why);
    // Items are taken in order, and the first --help, --version or bad value ends the parse. A
    // repeated --to adds a target, while a repeated single-value option keeps its last value.
    for (const OptionItem& item : read.items) {
        const std::string& option = item.name;
        const std::string& value = item.value;
        // The first operand names the command and later ones are collected. An empty operand after
        // the command is kept, which is how send "" asks for the empty command.
        if (item.operand) {
            (command.empty() ? command : operands.emplace_back()) = value;
        } else if (option == "--help" || option == "-h") {
            std::fputs(kHelp, out);
            std::fputs(TargetHelp().c_str(), out);
            std::fputs(kHelpAfterTarget, out);
            return {std::nullopt, 0};
        } else if (option == "--version") {
            // A string_view need not end in a null character, so its length is passed as the
            // precision, which printf takes as an int.
            std::fprintf(out, "morvanectl %.*s\n", static_cast<int>(kMorvaneVersion.size()), kMorvaneVersion.data());
            return {std::nullopt, 0};
        } else if (option == "--envelope") {
            request.envelope = true;
        } else if (option == "--json") {
            request.json = true;
        } else if (option == "--check") {
            request.check = true;
        } else if (option == "--force") {
            request.force = true;
        } else if (option == "--require-answer") {
            request.requireAnswer = true;
        } else if (option == "--to") {
            request.targets.push_back(value);
        } else if (option == "--speed") {
            // The end must be reached, so "9600x" is refused. Refusing 0 too leaves 0 free to mean
            // that --speed was not given, which is how the default is chosen after the loop.
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), request.speed);
            if (error != std::errc() || end != value.data() + value.size() || request.speed < 1 ||
                request.speed > kMostSpeed)
                return Refuse(err, "--speed " + value + ": bits per second, 1 to " + std::to_string(kMostSpeed));
        } else if (option == "--can-rate") {
            request.canRate = CanBitRateNamed(value);
            if (!request.canRate)
                return Refuse(err, "--can-rate " + value + ": one of " + CanBitRateNames());
        } else if (option == "--list") {
            request.list = value;
        } else if (option == "--report") {
            request.report = value;
        } else if (option == "--log") {
            request.log = value;
        } else if (option == "--journal") {
            request.journal = value;
        } else if (option == "--answer-wait") {
            const std::optional<std::chrono::milliseconds> wait = SecondsText(value);
            if (!wait)
                return Refuse(err, "--answer-wait " + value + ": seconds, 0 to " + std::to_string(kMostAnswerWaitS) +
                                       " (3.5 when not given)");
            request.answerWait = *wait;
        }
    }
    if (request.speed == 0)
        request.speed = kDefaultSerialSpeed;

    // Gives the complaint for a misplaced option, or an empty string when the option was not
    // given.
    const auto onlyFor = [&](const char* option, bool given, const char* commands) -> std::string {
        return given ? std::string(option) + " is an option of " + commands + " only" : std::string();
    };
    // Holds the first misplaced option found, and is reported only after the command's branch.
    // Missing or surplus operands are therefore refused first, and send with both --list and
    // --force complains of --list alone.
    std::string misplaced;
    if (command == "send") {
        request.command = CtlRequest::Command::Send;
        if (request.targets.empty())
            return Refuse(err, "send: no target (--to TARGET)");
        if (operands.empty())
            return Refuse(err, "send: no command (HEX...)");
        request.hex = operands;
        misplaced = onlyFor("--list", !request.list.empty(), "apply and set");
        if (misplaced.empty())
            misplaced = onlyFor("--report", !request.report.empty(), "apply and set");
        if (misplaced.empty())
            misplaced = onlyFor("--journal", !request.journal.empty(), "apply and set");
        if (misplaced.empty())
            misplaced = onlyFor("--force", request.force, "apply and set");
    } else if (command == "apply") {
        request.command = CtlRequest::Command::Apply;
        if (operands.size() != 1)
            return Refuse(err, "apply: one command set, then its targets");
        request.set = operands[0];
        misplaced = onlyFor("--envelope", request.envelope, "send");
        if (misplaced.empty() && request.force && request.journal.empty())
            misplaced = "--force overrides the journal: it needs --journal DIR";
    } else if (command == "set") {
        request.command = CtlRequest::Command::Set;
        // A list's columns may give every setting.
        if (operands.empty() && request.list.empty())
            return Refuse(err, "set: no setting (NAME=VALUE...; morvanectl show lists them)");
        // The find comes first so that front() is not called on an empty operand. SettingsGiven
        // relies on this check, as it splits at the first '=' without looking for a missing one.
        // "count=" passes with an empty value, and "a=b=c" becomes "a" and "b=c".
        for (const std::string& operand : operands)
            if (operand.find('=') == std::string::npos || operand.front() == '=')
                return Refuse(err, "set: \"" + operand + "\" is no NAME=VALUE (morvanectl show lists the names)");
        request.settings = operands;
        misplaced = onlyFor("--envelope", request.envelope, "send");
        if (misplaced.empty() && request.force && request.journal.empty())
            misplaced = "--force overrides the journal: it needs --journal DIR";
    } else if (command == "show" || command == "diff") {
        const bool show = command == "show";
        request.command = show ? CtlRequest::Command::Show : CtlRequest::Command::Diff;
        // show takes no operand or one, diff exactly two, so operands[1] below exists whenever it
        // is read.
        if (show ? operands.size() > 1 : operands.size() != 2)
            return Refuse(err, command + (show ? ": one command set, or none for the settings" : ": two command sets"));
        request.set = operands.empty() ? std::string() : operands[0];
        request.secondSet = show ? std::string() : operands[1];
        if (!request.targets.empty() || request.envelope || !request.list.empty() || !request.report.empty() ||
            !request.journal.empty() || request.force || request.check || request.json)
            misplaced = command + " sends nothing: it takes no target, list, report, journal, --check or --json";
    } else if (command.empty()) {
        return Refuse(err, "no command (send, apply, set, show or diff)");
    } else {
        return Refuse(err, "unknown command '" + command + "' (send, apply, set, show or diff)");
    }
    if (!misplaced.empty())
        return Refuse(err, misplaced);
    // Status 0 means nothing yet here; the presence of the request tells the caller to go on.
    return {request, 0};
}
