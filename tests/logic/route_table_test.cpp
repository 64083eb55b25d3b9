// One command, three senders: the window's send button, the set runner (the
// window's "세트 적용") and `morvanectl send`, each through the same stand-in
// links, give the same wire units or the same refusal, on every route.
#include <doctest/doctest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commandset/apply_job.h"
#include "commandset/apply_run.h"
#include "commandset/apply_run_view.h"
#include "commandset/command_set_file.h"
#include "ctl/ctl_commands.h"
#include "link_stand_in.h"
#include "logic_fixture.h"
#include "protocol/frames.h"
#include "base/codec.h"
#ifdef _WIN32
#include "transport/windows/can_adapter_ports.h"
#else
#include "transport/posix/port_mapping.h"
#endif

using C = ControlId;
using Unit = LinkStandIn::Unit;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The port settings' adapter marks, as each platform keeps them.
void MarkAdapters(CanAdapterPorts adapters)
{
#ifdef _WIN32
    UseStoredCanAdapters(std::move(adapters));
#else
    UseStoredPortMapping({}, std::move(adapters));
#endif
}

}  // namespace

namespace {

// COM3 has to agree with two other places: item 2 of the port list that FromWindow chooses, and
// key 3 in the stored port mappings further down.
constexpr const char* kGateway = "192.168.0.8";
constexpr const char* kPort = "COM3";

// What one sender did with the command: the units it handed to the links,
// and the words of its refusal (empty when it sent).
struct Outcome {
    std::vector<Unit> units;
    std::string refusal;
};

// Keeps the words of every refusal the window tells its log.
struct RefusalsSeen : ITrafficObserver {
    // Reports of other kinds are dropped, so an empty list after a send means that nothing was
    // refused.
    void Record(const TrafficReport& report) override
    {
        if (report.kind == TrafficKind::Refused)
            notes.emplace_back(report.note);
    }
    std::vector<std::string> notes;
};

// Reads back what was written to a temporary file. The rewind is needed because writing leaves the
// position at the end, and because a stream has to be repositioned between writing and reading.
// The character is held in an int so that EOF stays distinct from the byte FF.
std::string TextOf(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text.push_back(static_cast<char>(c));
    return text;
}

Outcome FromWindow(CommandRoute route, int row, const std::string& text)
{
    LinkStandIn links;
    RefusalsSeen seen;
    FormStandIn form;
    CMorvaneDlg dlg{form};
    form.SetEventSink([&](ControlId id, ControlEvent event) { DispatchControlEvent(dlg, id, event); });
    dlg.SetTrafficObserver(&seen);
    dlg.OnInitDialog();
    dlg.Sender().SetLinks(&links);
    if (route == CommandRoute::Gateway) {
        form.Click(C::GatewayButton);
    } else {
        // The product is chosen before the route. Index 0 of the route list is the envelope and
        // index 1 the serial line; the port list matters for the serial line alone.
        form.Click(C::FieldDeviceButton);
        form.Choose(C::Route, route == CommandRoute::Envelope ? 0 : 1);
        if (route == CommandRoute::Serial)
            form.Choose(C::SerialPortList, 2);  // COM3
    }
    // Set on the serial route too, where it must have no effect: the expected units there are
    // addressed to COM3.
    form.SetText(C::TargetAddr, kGateway);
    // The row is filled after the product button is clicked, because that click resets the rows
    // and would wipe the text.
    form.SetText(kCommandRows[row], text);
    form.Click(kSendButtons[row]);
    // The first refusal is the one compared; no refusal at all becomes an empty string.
    return {links.Sent(), seen.notes.empty() ? std::string() : seen.notes.front()};
}

// The window's "세트 적용" polled as its window polls it, until every device is done.
void RunToEnd(ApplyRun& run)
{
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         !run.Done() && std::chrono::steady_clock::now() < until;)
        if (!run.Poll())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    REQUIRE(run.Done());
}

Outcome FromSetRunner(CommandRoute route, const std::string& text)
{
    const std::string file = "format = \"morvane-command-set\"\nversion = 1\n[[step]]\nroute = \"" +
                             std::string(RouteName(route)) + "\"\nbytes = \"" + text + "\"\n";
    const CommandSetRead set = ReadCommandSet(file, "s.toml");
    if (!set.set)
        return {{}, set.error};
    const std::vector<std::string> targets{route == CommandRoute::Serial ? kPort : kGateway};
    ApplyJobMade job = MakeApplyJob(*set.set, {"s.toml", nullptr, {}, targets, false});
    REQUIRE(job.job);
    LinkStandIn links;
    ApplyRun run(std::move(*job.job), ApplyRun::Mode::AllAtOnce, links, nullptr, 9600);
    RunToEnd(run);
    return {links.Sent(), run.Devices().front().reason};
}

// The gateway and serial routes are not named on the command line; they follow from the form of
// the destination. The envelope goes to the same gateway address and therefore needs its own flag.
Outcome FromMorvanectl(CommandRoute route, const std::string& text)
{
    std::vector<std::string> arguments{"send", "--to", route == CommandRoute::Serial ? kPort : kGateway};
    if (route == CommandRoute::Envelope)
        arguments.push_back("--envelope");
    // The text is one argument even when it is empty, so an empty command still reaches the parser
    // as a command.
    arguments.push_back(text);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const CtlParse parse = ParseCtlArguments(arguments, out, err);
    // A command line that does not parse stops the test here, so the refusals compared belong to
    // requests that were actually run.
    REQUIRE(parse.request);
    LinkStandIn links;
    const int status = RunCtlRequest(*parse.request, out, err, &links);
    // Read before the files are closed, because a file from tmpfile is deleted on closing.
    const std::string said = TextOf(err);
    std::fclose(out);
    std::fclose(err);
    // Both directions are checked: a full success must leave standard error empty, and any other
    // status must come with words.
    CHECK((status == kExitAllSent) == said.empty());
    return {links.Sent(), said};
}

// Meant for literals that are good hex: the result is dereferenced without a check.
Bytes Hex(const std::string& text) { return *ReadHexBytes(text).bytes; }
std::vector<Unit> Copies(const char* to, CommandRoute route, const Bytes& bytes, int copies)
{
    // A repeated send is recorded as separate units, so "twice" is a list of two equal entries and
    // not a count inside one.
    return std::vector<Unit>(static_cast<std::size_t>(copies), Unit{to, route, bytes});
}
// The frame is built as a string, while a unit holds unsigned bytes, so it is copied over byte by
// byte.
Bytes FrameOf(const Bytes& command)
{
    const std::string frame = BuildSerialFrame(command);
    return {frame.begin(), frame.end()};
}

}  // namespace

// Each sender is compared with the table and not with the other two, so a change that moved all
// three together would still fail. The table also fixes the repeats: FC 02 06 goes to the gateway
// twice, an FC 01 address command once, and an empty command twice as a unit without bytes.
TEST_CASE("every route: the window, the set runner and morvanectl send the same units or refuse in the same words")
{
    const auto gateway = CommandRoute::Gateway;
    const auto envelope = CommandRoute::Envelope;
    const struct {
        const char* name;
        CommandRoute route;
        // Used by FromWindow alone; the other two senders have no rows.
        int row;  // the window's row (0 for row 1)
        std::string text;
        std::vector<Unit> units;  // what goes out, when it is sent
        std::string refusal;      // the words every sender says, when refused
    } cases[] = {
        {"a gateway setting, twice", CommandRoute::Gateway, 0, "FC 02 06", Copies(kGateway, gateway, Hex("FC 02 06"), 2), {}},
        {"a six-byte address command, once", CommandRoute::Gateway, 0, "FC 01 C0 A8 00 0A",
         Copies(kGateway, gateway, Hex("FC 01 C0 A8 00 0A"), 1), {}},
        {"a seven-byte address command, whole", CommandRoute::Gateway, 0, "FC 01 C0 A8 00 0A 33",
         Copies(kGateway, gateway, Hex("FC 01 C0 A8 00 0A 33"), 1), {}},
        {"an address ending in 0", CommandRoute::Gateway, 0, "FC 01 C0 A8 00 00", {},
         "IP 설정이 잘못되었습니다. (the new address ends in 0)"},
        {"an empty command to the gateway", CommandRoute::Gateway, 0, "", Copies(kGateway, gateway, {}, 2), {}},
        {"a field device's command in the envelope", CommandRoute::Envelope, 1, "20 00 15 00",
         Copies(kGateway, envelope, BuildCanEnvelope(Hex("20 00 15 00")), 1), {}},
        {"nine bytes in the envelope", CommandRoute::Envelope, 3, "20 10 01 02 03 04 05 06 07",
         Copies(kGateway, envelope, BuildCanEnvelope(Hex("20 10 01 02 03 04 05 06 07")), 1), {}},
        {"a field device's command on the serial line", CommandRoute::Serial, 1, "20 00 15 00",
         Copies(kPort, CommandRoute::Serial, FrameOf(Hex("20 00 15 00")), 1), {}},
        {"eight bytes on the serial line", CommandRoute::Serial, 2, "20 10 01 02 03 04 05 06",
         Copies(kPort, CommandRoute::Serial, FrameOf(Hex("20 10 01 02 03 04 05 06")), 1), {}},
        {"nine bytes on the serial line", CommandRoute::Serial, 2, "20 10 01 02 03 04 05 06 07", {},
         "fault (9 bytes, more than the 8 a serial frame carries)"},
        {"an empty command on the serial line", CommandRoute::Serial, 1, "",
         Copies(kPort, CommandRoute::Serial, FrameOf({}), 1), {}},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        const Outcome window = FromWindow(c.route, c.row, c.text);
        const Outcome runner = FromSetRunner(c.route, c.text);
        const Outcome ctl = FromMorvanectl(c.route, c.text);
        // The units must match exactly, including their number and order. A refusal is searched
        // for the expected words, which leaves a sender free to put its own text around them.
        for (const Outcome* sender : {&window, &runner, &ctl}) {
            CHECK(sender->units == c.units);
            if (c.refusal.empty())
                CHECK(sender->refusal.empty());
            else
                CHECK_MESSAGE(sender->refusal.find(c.refusal) != std::string::npos, sender->refusal);
        }
    }
}

TEST_CASE("a row of stray text: the window reads it by position, typed hex refuses it in the same words")
{
    // A row is read as its Part of the window fixes: every character is a
    // digit of some value, so "GZ 02" is 7A 02. A set file and the command
    // line read hex as people type it and refuse what is not hex.
    const Outcome window = FromWindow(CommandRoute::Gateway, 0, "GZ 02");
    // The two bytes read from the stray text go out like any other gateway setting, hence two
    // copies.
    CHECK(window.units == Copies(kGateway, CommandRoute::Gateway, Hex("7A 02"), 2));
    const std::string words = "only hex digits and blanks ('G' is neither)";
    for (const Outcome& typed : {FromSetRunner(CommandRoute::Gateway, "GZ 02"),
                                 FromMorvanectl(CommandRoute::Gateway, "GZ 02")}) {
        CHECK(typed.units.empty());
        CHECK_MESSAGE(typed.refusal.find(words) != std::string::npos, typed.refusal);
    }
}

TEST_CASE("a gateway that cannot be reached: every sender says so and sends nothing more")
{
    LinkStandIn links;
    links.unreachable.insert(kGateway);
    const CommandSetRead set = ReadCommandSet("format = \"morvane-command-set\"\nversion = 1\n"
                                              "[[step]]\nroute = \"gateway\"\nbytes = \"FC 02 06\"\n"
                                              "[[step]]\nroute = \"gateway\"\nbytes = \"FC 03 FF\"\n",
                                              "s.toml");
    REQUIRE(set.set);
    const std::vector<std::string> targets{kGateway};
    ApplyJobMade job = MakeApplyJob(*set.set, {"s.toml", nullptr, {}, targets, false});
    REQUIRE(job.job);
    ApplyRun run(std::move(*job.job), ApplyRun::Mode::AllAtOnce, links, nullptr, 9600);
    while (!run.Done())
        run.Poll();
    CHECK(run.Devices().front().state == ApplyRun::State::Failed);
    CHECK(run.Devices().front().reason == "unreachable; nothing sent");
    CHECK(links.Sent().empty());
}

TEST_CASE("what came back: the set runner and morvanectl send give each device the same result and evidence")
{
    // The device answers, stays silent, or the system says nobody is there;
    // or its link cannot even open.
    enum class Device { Answers, Silent, NobodyThere, CannotOpen };
    const struct {
        CommandRoute route;
        Device device;
        const char* result;
        Evidence evidence;
        ApplyRun::State state;  // the window's
        const char* cell;        // the window's 이유 cell
    } cases[] = {
        {CommandRoute::Gateway, Device::Answers, "sent", Evidence::Answered, ApplyRun::State::Sent, "응답"},
        {CommandRoute::Gateway, Device::Silent, "sent", Evidence::Silent, ApplyRun::State::Sent, "응답 없음"},
        {CommandRoute::Gateway, Device::NobodyThere, "failed", Evidence::Unreachable, ApplyRun::State::Failed,
         "could not be reached: Connection refused"},
        {CommandRoute::Gateway, Device::CannotOpen, "failed", Evidence::None, ApplyRun::State::Failed,
         "unreachable; nothing sent"},
        {CommandRoute::Envelope, Device::Answers, "sent", Evidence::Answered, ApplyRun::State::Sent, "응답"},
        {CommandRoute::Envelope, Device::NobodyThere, "failed", Evidence::Unreachable, ApplyRun::State::Failed,
         "could not be reached: Connection refused"},
        {CommandRoute::Serial, Device::Answers, "sent", Evidence::Answered, ApplyRun::State::Sent, "응답"},
        {CommandRoute::Serial, Device::Silent, "sent", Evidence::Silent, ApplyRun::State::Sent, "응답 없음"},
        {CommandRoute::Can, Device::Answers, "sent", Evidence::Answered, ApplyRun::State::Sent, "응답"},
        {CommandRoute::Can, Device::Silent, "sent", Evidence::Silent, ApplyRun::State::Sent, "응답 없음"},
        {CommandRoute::Can, Device::NobodyThere, "failed", Evidence::Unreachable, ApplyRun::State::Failed,
         "could not be reached"},
    };
    for (const auto& c : cases) {
        CAPTURE(std::string(RouteName(c.route)));
        CAPTURE(static_cast<int>(c.device));
        const bool gateway = IsDatagramRoute(c.route);
        const std::string target = gateway ? kGateway : c.route == CommandRoute::Serial ? kPort : "slcan:COM3";
        const std::string linkName = c.route == CommandRoute::Can ? "slcan:COM3@500k" : gateway ? kGateway : kPort;
        const auto play = [&](LinkStandIn& links) {
            if (c.device == Device::Silent)
                links.silent.insert(linkName);
            if (c.device == Device::NobodyThere)
                links.noDevice.insert(linkName);
            if (c.device == Device::CannotOpen)
                links.unreachable.insert(linkName);
        };
        // morvanectl send
        std::vector<std::string> arguments{"--json", "send", "--to", target, "--answer-wait", "0.2"};
        if (c.route == CommandRoute::Envelope)
            arguments.push_back("--envelope");
        if (c.route == CommandRoute::Can)
            arguments.insert(arguments.end(), {"--can-rate", "500k"});
        arguments.insert(arguments.end(), {"80", "05"});
        if (c.route == CommandRoute::Gateway)
            arguments.back() = "06", arguments[arguments.size() - 2] = "FC 02";
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const CtlParse parse = ParseCtlArguments(arguments, out, err);
        REQUIRE(parse.request);
        LinkStandIn ctlLinks;
        play(ctlLinks);
        RunCtlRequest(*parse.request, out, err, &ctlLinks);
        const std::string json = TextOf(out);
        std::fclose(out);
        std::fclose(err);
        CHECK_MESSAGE(json.find(std::string("\"result\": \"") + c.result + "\", \"evidence\": \"" +
                                std::string(EvidenceName(c.evidence)) + "\"") != std::string::npos,
                      json);
        // the set runner behind the window's "세트 적용" (an adapter's bus rate
        // there is the port settings' mark, which this table leaves alone)
        if (c.route == CommandRoute::Can)
            continue;
        const CommandSetRead set = ReadCommandSet(std::string("format = \"morvane-command-set\"\nversion = 1\n"
                                                              "[[step]]\nroute = \"") +
                                                      std::string(RouteName(c.route)) + "\"\nbytes = \"" +
                                                      (c.route == CommandRoute::Gateway ? "FC 02 06" : "80 05") + "\"\n",
                                                  "s.toml");
        REQUIRE(set.set);
        const std::vector<std::string> targets{target};
        ApplyJobMade job = MakeApplyJob(*set.set, {"s.toml", nullptr, {}, targets, false});
        REQUIRE(job.job);
        LinkStandIn runLinks;
        play(runLinks);
        ApplyRun run(std::move(*job.job), ApplyRun::Mode::AllAtOnce, runLinks, nullptr, 9600,
                      std::chrono::milliseconds(200));
        RunToEnd(run);
        const ApplyRun::Device& device = run.Devices().front();
        CHECK(device.state == c.state);
        CHECK(device.evidence == c.evidence);
        CHECK_MESSAGE(ApplyCell(run, 0, 3).starts_with(c.cell), ApplyCell(run, 0, 3));
    }
}

TEST_CASE("morvanectl to a CAN adapter: the frame it sends, what it refuses and its exit statuses")
{
    // Builds the expected unit from a text line. The length comes from strlen, so the carriage
    // return is kept and the closing zero is not. The frame t61428005 reads as identifier 614,
    // length 2 and the data 80 05. The unit's address joins the port and the bit rate.
    const auto frame = [](const char* line) {
        return std::vector<Unit>{Unit{"slcan:COM3@500k", CommandRoute::Can, Bytes(line, line + std::strlen(line))}};
    };
    // The second case shows that spelling is evened out: SLCAN:com3 with 500K gives the same unit
    // as slcan:COM3 with 500k. The refusals differ in status: nine bytes end with kExitSomeFailed,
    // the wrong command lines with kExitUsage.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::vector<Unit> units;
        std::string said;  // part of what standard error says; empty: nothing
    } cases[] = {
        {"a field device's command", {"send", "--to", "slcan:COM3", "--can-rate", "500k", "80", "05"}, kExitAllSent,
         frame("t61428005\r"), {}},
        {"the rate in any case", {"send", "--to", "SLCAN:com3", "--can-rate=500K", "8005"}, kExitAllSent,
         std::vector<Unit>{Unit{"slcan:COM3@500k", CommandRoute::Can, Bytes{'t', '6', '1', '4', '2', '8', '0', '0', '5', '\r'}}},
         {}},
        {"no bit rate", {"send", "--to", "slcan:COM3", "80", "05"}, kExitUsage, {}, "need the CAN bus's bit rate"},
        {"a rate no adapter knows", {"send", "--to", "slcan:COM3", "--can-rate", "300k", "80"}, kExitUsage, {},
         "--can-rate 300k: one of 10k, 20k, 50k, 100k, 125k, 250k, 500k, 800k, 1M"},
        {"nine bytes", {"send", "--to", "slcan:COM3", "--can-rate", "500k", "20 10 01 02 03 04 05 06 07"},
         kExitSomeFailed, {}, "9 bytes, more than the 8 a CAN frame carries"},
        {"no port after the prefix", {"send", "--to", "slcan:", "--can-rate", "500k", "80"}, kExitUsage, {},
         "a CAN adapter is slcan: and its serial port"},
        {"a gateway after the prefix", {"send", "--to", "slcan:192.168.0.8", "--can-rate", "500k", "80"}, kExitUsage,
         {}, "a CAN adapter is slcan: and its serial port"},
        {"an adapter beside a gateway", {"send", "--to", "slcan:COM3", "--to", kGateway, "--can-rate", "500k", "80"},
         kExitUsage, {}, "mix gateways, serial ports and CAN adapters"},
        {"the envelope to an adapter", {"send", "--to", "slcan:COM3", "--can-rate", "500k", "--envelope", "80"},
         kExitUsage, {}, "not for a CAN adapter"},
    };
    for (const auto& c : cases) {
        CAPTURE(std::string(c.name));
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const CtlParse parse = ParseCtlArguments(c.arguments, out, err);
        LinkStandIn links;
        // A refusal may come from the parser or from the run. Both write to the same file, so the
        // table need not say which of them spoke.
        const int status = parse.request ? RunCtlRequest(*parse.request, out, err, &links) : parse.exitStatus;
        const std::string said = TextOf(err);
        std::fclose(out);
        std::fclose(err);
        CHECK(status == c.status);
        CHECK(links.Sent() == c.units);
        if (c.said.empty())
            CHECK(said.empty());
        else
            CHECK_MESSAGE(said.find(c.said) != std::string::npos, said);
    }
}

TEST_CASE("a set on the CAN route goes to adapters only, and needs the bus's bit rate")
{
    // An adapter by its device's path, as each platform names one.
#ifdef _WIN32
    const std::string kAdapterByPath = "slcan:\\\\.\\COM7";
#else
    const std::string kAdapterByPath = "slcan:/dev/ttyACM0";
#endif
    const std::string set = "format = \"morvane-command-set\"\nversion = 1\n[[step]]\nroute = \"can\"\nbytes = \"80 05\"\n";
    char path[] = "/tmp/morvane-can-set-XXXXXX";
    const int fd = mkstemp(path);
    REQUIRE(fd >= 0);
    REQUIRE(write(fd, set.data(), set.size()) == static_cast<ssize_t>(set.size()));
    close(fd);
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::size_t units;
        std::string said;
    } cases[] = {
        {{"apply", path, "--to", kAdapterByPath, "--can-rate", "125k"}, kExitAllSent, 1, {}},
        {{"apply", path, "--to", kAdapterByPath}, kExitUsage, 0, "--can-rate RATE"},
        {{"apply", path, "--to", "COM3", "--can-rate", "125k"}, kExitUsage, 0,
         "is a serial port, but step 1 goes by the can route"},
        {{"apply", path, "--to", kGateway, "--can-rate", "125k"}, kExitUsage, 0,
         "is a gateway, but step 1 goes by the can route"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.arguments[3]);
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const CtlParse parse = ParseCtlArguments(c.arguments, out, err);
        REQUIRE(parse.request);
        LinkStandIn links;
        CHECK(RunCtlRequest(*parse.request, out, err, &links) == c.status);
        const std::string said = TextOf(err);
        std::fclose(out);
        std::fclose(err);
        CHECK(links.Sent().size() == c.units);
        if (!c.said.empty())
            CHECK_MESSAGE(said.find(c.said) != std::string::npos, said);
    }
    std::remove(path);
}

TEST_CASE("the window's direct route on a port marked as a CAN adapter sends CAN frames, refused as the others are")
{
    MarkAdapters({{3, CanBitRate::k500}});
    const Outcome sent = FromWindow(CommandRoute::Serial, 1, "20 00 15 00");
    CHECK(sent.units == std::vector<Unit>{Unit{"slcan:COM3@500k", CommandRoute::Can,
                                               Bytes{'t', '6', '1', '4', '4', '2', '0', '0', '0', '1', '5', '0', '0', '\r'}}});
    const Outcome nine = FromWindow(CommandRoute::Serial, 2, "20 10 01 02 03 04 05 06 07");
    CHECK(nine.units.empty());
    CHECK(nine.refusal == "fault (9 bytes, more than the 8 a CAN frame carries)");
    MarkAdapters({});
    CHECK(FromWindow(CommandRoute::Serial, 1, "20 00 15 00").units ==
          Copies(kPort, CommandRoute::Serial, FrameOf(Hex("20 00 15 00")), 1));
}

TEST_CASE("the window's set runner takes an adapter's bit rate from the port settings, and without one sends nothing")
{
    MarkAdapters({{3, CanBitRate::k250}});
    const CommandSetRead set = ReadCommandSet(
        "format = \"morvane-command-set\"\nversion = 1\n[[step]]\nroute = \"can\"\nbytes = \"80 05\"\n", "s.toml");
    REQUIRE(set.set);
    const std::vector<std::string> targets{"slcan:COM3", "slcan:COM5"};
    ApplyJobMade job = MakeApplyJob(*set.set, {"s.toml", nullptr, {}, targets, false});
    REQUIRE(job.job);
    LinkStandIn links;
    ApplyRun run(std::move(*job.job), ApplyRun::Mode::AllAtOnce, links, nullptr, 9600);
    RunToEnd(run);
    const char* frame = "t61428005\r";
    CHECK(links.Sent() ==
          std::vector<Unit>{Unit{"slcan:COM3@250k", CommandRoute::Can, Bytes(frame, frame + std::strlen(frame))}});
    CHECK(run.Devices().at(1).reason.find("no CAN bit rate for the adapter") != std::string::npos);
    MarkAdapters({});
}
