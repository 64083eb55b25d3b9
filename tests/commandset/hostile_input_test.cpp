// Files and targets a colleague or an attacker could hand over: nothing read
// crashes a reader, nothing written lands on an input, nothing unchecked is
// sent, and no target or address the window would refuse gets through.
#include <doctest/doctest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "commandset/apply_job.h"
#include "commandset/apply_run.h"
#include "transport/system_links.h"
#include "commandset/checked_devices.h"
#include "commandset/command_set_file.h"
#include "commandset/files_in_use.h"
#include "commandset/set_diff.h"
#include "commandset/target.h"
#include "commandset/toml_nesting.h"
#include "steps.h"

namespace {

const std::string kHead = "format = \"morvane-command-set\"\nversion = 1\n";
const std::string kStep = "[[step]]\nroute = \"envelope\"\nbytes = \"20 00 45 05\"\n";

std::string Repeated(const std::string& piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// A folder of its own for files, removed at the end.
struct TemporaryFolder {
    // The clock's count in the name keeps folders of different tests and runs apart.
    TemporaryFolder()
    {
        path = std::filesystem::temp_directory_path() /
               ("morvane-hostile-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(path);
    }
    // Runs also when a REQUIRE fails, because doctest leaves the test by an exception and the
    // stack unwinds.
    ~TemporaryFolder() { std::filesystem::remove_all(path); }
    // Replaces a file of that name, which lets a test change a list between two reads. The stream
    // is a temporary, closed at the end of its statement, so the text is on disk before the path
    // is returned.
    std::string File(const std::string& name, const std::string& text) const
    {
        const std::string file = (path / name).string();
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    std::filesystem::path path;
};

// The program's socket on a port the system picks: sends to this machine's loopback only.
struct LoopbackSocket {
    LoopbackSocket()
    {
#ifdef _WIN32
        REQUIRE(SocketLibraryStartup());
#endif
        REQUIRE(socket.Create(0));
    }
    CClientSock socket;
    // Holds a pointer to the socket beside it. The socket is declared first so that it is made
    // before the links and outlives them; a copy of this struct would still point at the
    // original's socket.
    SystemLinks links{&socket};
};

TEST_CASE("a set nested deeper than a set can be is refused before the parser sees it, with its line and column")
{
    const struct {
        const char* name;
        std::string text;
        const char* said;
    } refused[] = {
        // A quarter of a million parts: the parser's recursive walk ran out of stack on it.
        {"a dotted key", kHead + Repeated("a.", 250000) + "a = 1\n", "s.toml:3:16: a key of too many dotted parts"},
        {"a table header", kHead + "[" + Repeated("a.", 250000) + "a]\n", "s.toml:3:17: a table header"},
        {"an array-of-tables header", kHead + "[[" + Repeated("a.", 100) + "a]]\n", "s.toml:3:18: a table header"},
        {"inline tables", kHead + "x = " + Repeated("{a=", 100000) + "1" + Repeated("}", 100000) + "\n",
         "s.toml:3:27: values nested too deep"},
        {"arrays over lines", kHead + "x = [\n" + Repeated("[\n", 10) + "]\n", "s.toml:11:1: values nested too deep"},
        {"a key deep under a header", kHead + "[a.b.c.d]\ne.f.g.h.i = 1\n", "s.toml:4:"},
    };
    for (const auto& c : refused) {
        CAPTURE(c.name);
        const CommandSetRead read = ReadCommandSet(c.text, "s.toml");
        CHECK(!read.set);
        // Looked for anywhere in the message, so a case may give just the part of the position it
        // cares about, as the last one does with its line alone.
        CHECK(read.error.find(c.said) != std::string::npos);
        CHECK(read.error.find("at most 8 levels deep") != std::string::npos);
    }
    // What a set may hold: its own three levels, and dots, brackets and braces inside strings and comments.
    const std::string fine[] = {
        kHead + kStep + "open = { count = \"count\" }\n",
        kHead + kStep + "[step.open]\ncount = \"count\"\n",
        kHead + kStep + "meaning = \"" + Repeated("a.[{", 1000) + "\"\n",
        kHead + kStep + "meaning = '''\n" + Repeated("[[a.b]] {x = [\n", 100) + "'''\n",
        kHead + "# " + Repeated("[a.", 1000) + "\n" + kStep,
        kHead + kStep + "open = { \"count\" = 'count' } # {[{[{[\n",
    };
    for (const std::string& text : fine) {
        // Cut to 200 characters, as some of these texts run to thousands and would swamp a
        // failure's output.
        CAPTURE(text.substr(0, 200));
        CHECK(ReadCommandSet(text, "s.toml").error == "");
    }
    // The finder by itself, with 2 instead of the usual depth. A quoted key is one part however
    // many dots it holds, and brackets inside a string open nothing, so neither line is a fault.
    CHECK(!FindTomlNestingFault("\"a.b.c.d.e.f.g.h.i.j\" = 1\nx = \"[[[[[[[[[[\"\n", 2));
}

TEST_CASE("targets the send button or a gateway could never take are refused; one device is one key however named")
{
    const struct {
        const char* text;
        const char* said;  // empty: taken
    } cases[] = {
        {"192.168.0.8", ""},
        {"192.168.0.255", ""},
        {"gw-1.line3.local", ""},
        {"COM3", ""},
#ifdef _WIN32
        {"\\\\.\\COM12", ""},
#else
        {"/dev/ttyUSB0", ""},
#endif
        {"/dev/ttyNOPE\tsent", "holds a control character"},
        {"192.168.0.8\n", "holds a control character"},
        {"gw\x1b[31m", "holds a control character"},
        {"224.0.0.1", "multicast"},
        {"239.255.255.250", "multicast"},
        {"0.0.0.0", "this network"},
        {"255.255.255.255", "broadcast"},
        {"192.168.0.0", "ends in 0"},
        {"0xC0A80008", "is no IPv4 address"},
        {"0xc0.0xa8.0.8", "is no IPv4 address"},
        {"0300.0250.0.010", "is no IPv4 address"},
        {"192.168.8", "is no IPv4 address"},
        {"3232235528", "is no IPv4 address"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.text);
        const TargetRead read = ParseTarget(c.text);
        // An empty text stands for a target that is taken. The search below then proves nothing,
        // as an empty text is found in any string, so this line is the one that decides such a
        // case.
        CHECK(read.target.has_value() == (std::string(c.said).empty()));
        CHECK(read.error.find(c.said) != std::string::npos);
        // The refusal shows the target escaped: no raw control character reaches a terminal.
        for (char ch : read.error)
            CHECK(static_cast<unsigned char>(ch) >= 0x20);
    }

#ifdef _WIN32
    CHECK(TargetKey(*ParseTarget("COM7").target) == TargetKey(*ParseTarget("\\\\.\\com7").target));
#else
    // A plain file stands in for the device, so that the link and the path with a dot in it have
    // something real to lead to. The variable set below says which device COM7 means.
    TemporaryFolder folder;
    const std::string device = folder.File("ttyFAKE", "");
    std::filesystem::create_symlink(device, folder.path / "adapter-by-id");
    ::setenv("MORVANE_COM7", device.c_str(), 1);
    // Taken while the variable is set, and the three spellings below are held against it. The
    // variable is removed at the end because the environment is shared by the tests that run later
    // in this process.
    const std::string key = TargetKey(*ParseTarget("COM7").target);
    CHECK(TargetKey(*ParseTarget(device).target) == key);
    CHECK(TargetKey(*ParseTarget((folder.path / "adapter-by-id").string()).target) == key);
    CHECK(TargetKey(*ParseTarget((folder.path / "." / "ttyFAKE").string()).target) == key);
    ::unsetenv("MORVANE_COM7");
#endif
}

TEST_CASE("a gateway named twice, once by its address and once by a name, is found once the name is looked up")
{
    const CommandSet set{{Step(CommandRoute::Gateway, "FC 02 06")}};
    const std::vector<std::string> columns;
    std::string why;
    auto checker = DeviceChecker::Make(set, columns, {"s.toml", nullptr, "d.csv", {}, false}, why);
    REQUIRE(checker);
    REQUIRE(checker->Check("192.168.0.8", {}, 2, why));
    REQUIRE(checker->Check("GW.local.", {}, 3, why));
    REQUIRE(checker->Check("other.local", {}, 4, why));
    // Only the targets that are names, in the order given and spelled as given, capital letters
    // and closing dot included.
    CHECK(checker->HostNames() == std::vector<std::string>{"GW.local.", "other.local"});
    // Has to come before Finish, which compares the addresses found. The other name gets none, and
    // that is not what Finish complains of.
    checker->UseAddresses([](const std::string& name) -> std::optional<in_addr> {
        if (name != "GW.local.")
            return std::nullopt;
        return ParseDottedIPv4("192.168.0.8");
    });
    CHECK(!checker->Finish(why));
    CHECK(why == "d.csv:3: a target named twice (first on line 2)");
}

TEST_CASE("only the devices checked are sent: a list edited or grown after the check stops where it differs")
{
    const CommandSet set{{Step(CommandRoute::Envelope, "20 00 45 05", {{"count", "count"}})}};
    const std::vector<std::string> columns{"count"};
    TemporaryFolder folder;
    const std::string list = folder.File("d.csv", "target,count\n192.168.0.8,1\n192.168.0.9,2\n");
    // Opens the file anew at each call, so it reads whatever the list holds at that moment. The
    // return type is spelled out because the null and the ListRows pointer would otherwise deduce
    // different types.
    const auto open = [&](std::string& why) -> std::unique_ptr<DeviceSource> {
        auto rows = std::make_unique<ListRows>(list);
        std::vector<std::string> read;
        if (!rows->Open(read, why))
            return nullptr;
        return rows;
    };
    // The targets here are all addresses, so there is nothing to look up and no name finds one.
    const CheckedDevices::NameBook noNames{[](const std::vector<std::string>&) {},
                                            [](const std::string&) { return std::optional<in_addr>(); }};
    // The count is of devices handed out before the run stops. With the second row edited, the
    // first still matches what was checked and goes out, and the second is held back: 1.
    const struct {
        const char* name;
        const char* after;  // the list as it is once checked
        int sent;
        const char* said;
    } cases[] = {
        {"unchanged", "target,count\n192.168.0.8,1\n192.168.0.9,2\n", 2, ""},
        {"a row added", "target,count\n192.168.0.8,1\n192.168.0.9,2\n192.168.0.8,3\n", 2,
         "what was added to it was not sent"},
        {"a row edited", "target,count\n192.168.0.8,1\n192.168.0.9,999\n", 1, "d.csv:3: changed after it was checked"},
        {"a row taken away", "target,count\n192.168.0.8,1\n", 1, "it ends before the devices checked"},
        {"the list replaced by a report", "target,count,result\n192.168.0.8,1,sent\n", 0, ""},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        // The case before left its own list behind, so the original is put back first. The order
        // is what is being tested: check the original, swap the file, and only then ask for
        // devices.
        folder.File("d.csv", "target,count\n192.168.0.8,1\n192.168.0.9,2\n");
        std::string why;
        auto devices = CheckedDevices::Check(set, columns, {"s.toml", nullptr, list, {}, false}, open, noNames, why);
        REQUIRE(devices);
        folder.File("d.csv", c.after);
        int sent = 0;
        ApplyDevice device;
        // Next returns false both at a proper end and at a difference; the reason tells the two
        // apart.
        while (devices->Next(device, why))
            ++sent;
        CHECK(sent == c.sent);
        CHECK(why.find(c.said) != std::string::npos);
        // Only the unchanged list may end without a reason. The replaced one names no text to look
        // for, so the search above passes whatever was said, but its count of 0 makes this line
        // demand that something was.
        CHECK(why.empty() == (c.sent == 2 && std::string(c.said).empty()));
    }
}

TEST_CASE("the set runner refuses the address commands the send button refuses")
{
    const auto read = [](const char* bytes) {
        return ReadCommandSet(kHead + "[[step]]\nroute = \"gateway\"\nbytes = \"" + bytes + "\"\n", "s.toml");
    };
    // Found at position 0, so the message must begin this way and not merely contain it. The
    // address here is 192.168.0.0.
    CHECK(read("FC 01 C0 A8 00 00").error.find("s.toml:3: step 1: IP 설정이 잘못되었습니다. (the new address ends in 0)") == 0);
    CHECK(read("FC 01 C0 A8 00").error.find("IP 설정이 잘못되었습니다. (an address command needs 6 bytes)") !=
          std::string::npos);
    CHECK(read("00 01 C0 A8").error.find("IP 설정이 잘못되었습니다.") != std::string::npos);  // any first byte
    CHECK(read("FC 01 C0 A8 00 0A 33").error == "");  // six or more, the sixth not 0
    CHECK(read("FC 01 C0 A8 00 C8").error == "");

    // A device's own new address, from the list, is checked the same way before anything is sent.
    const CommandSet set{{Step(CommandRoute::Gateway, "FC 01 C0 A8 00 0A", {{"address", "new"}})}};
    const DeviceList list = *ReadDeviceList("target,new\n192.168.0.8,192.168.0.21\n192.168.0.9,192.168.0.0\n", "d.csv").list;
    const ApplyJobMade job = MakeApplyJob(set, {"s.toml", &list, "d.csv", {}, false});
    CHECK(job.error.find("d.csv:3: target \"192.168.0.9\"") == 0);
    CHECK(job.error.find("ends in 0") != std::string::npos);
}

TEST_CASE("sets that differ only in bytes no setting shows are told apart")
{
    // Send data longer than a record shows: its length byte is no setting, yet it goes to the device.
    const CommandSet five{{Step(CommandRoute::Envelope, "10 20 05 01 02 03 04")}};
    const CommandSet six{{Step(CommandRoute::Envelope, "10 20 06 01 02 03 04")}};
    // Both hold the same four data bytes and differ only in the third byte, 05 against 06. With no
    // setting to name for it, the difference is given as the whole command's bytes.
    CHECK(DiffCommandSets(five, six) ==
          std::vector<std::string>{"step 1 (송신데이터설정): bytes: 10 20 05 01 02 03 04 → 10 20 06 01 02 03 04"});
    // An open setting's recorded value is no difference: each device gives its own.
    const CommandSet countFive{{Step(CommandRoute::Envelope, "20 00 45 05", {{"count", "count"}})}};
    const CommandSet countEight{{Step(CommandRoute::Envelope, "20 00 45 08", {{"count", "count"}})}};
    CHECK(DiffCommandSets(countFive, countEight).empty());
    const CommandSet dataTwo{{Step(CommandRoute::Envelope, "10 20 02 AA BB", {{"send_data", "data"}})}};
    const CommandSet dataThree{{Step(CommandRoute::Envelope, "10 20 03 AA BB CC", {{"send_data", "data"}})}};
    // The length byte differs too, 02 against 03, but it goes with the data, which is open, so it
    // counts as no difference either.
    CHECK(DiffCommandSets(dataTwo, dataThree).empty());
    // A column name escapes in the step's line.
    const CommandSet odd{{Step(CommandRoute::Envelope, "20 00 45 05", {{"count", "a\x1b[2Jb"}})}};
    // The escape character in the name comes out as the two characters \e, so printing the step
    // cannot clear a terminal.
    CHECK(ShowStep(0, odd.steps[0]).find("count = (a\\e[2Jb)") != std::string::npos);
    CHECK(ReadCommandSet(kHead + kStep + "open = { count = \"a\\u001B[2J\" }\n", "s.toml").error.find(
              "a column name holds no control character") != std::string::npos);
}

TEST_CASE("no output lands on an input, however the two are named; a set too long to read back is not saved")
{
    TemporaryFolder folder;
    const std::string list = folder.File("devices.csv", "target\n192.168.0.8\n");
    const std::string set = folder.File("line.toml", kHead + kStep);
    // Has to exist for the paths through sub/.. below to lead anywhere on disk.
    std::filesystem::create_directories(folder.path / "sub");
    const std::string dir = folder.path.string();
    // The output is always a file to be written; the flag says whether the other one is written as
    // well or only read.
    const auto clash = [&](const std::string& output, const std::string& other, bool otherWritten) {
        const std::vector<NamedFile> files{{"A", other, otherWritten}, {"B", output, true}};
        return FindFileClash(files).has_value();
    };
    CHECK(clash(list, list, false));
    CHECK(clash(dir + "/sub/../devices.csv", list, false));
    CHECK(clash(dir + "/sub/../line.toml", set, false));
    CHECK(clash(dir + "/out.csv", dir + "/sub/../out.csv", true));           // neither exists yet
    CHECK(!clash(dir + "/report.csv", list, false));
    CHECK(!FindFileClash(std::vector<NamedFile>{{"A", list, false}, {"B", list, false}}));  // two reads are fine
    CHECK(!FindFileClash(std::vector<NamedFile>{{"A", list, false}, {"B", "", true}}));     // no file given

#ifndef _WIN32
    std::filesystem::create_symlink(list, folder.path / "link.csv");
    // The link is made while its target does not exist, so the clash has to be found from where
    // the link points, there being no file to compare.
    std::filesystem::create_symlink(folder.path / "not-yet.csv", folder.path / "dangling.csv");
    CHECK(clash(dir + "/link.csv", list, false));
    CHECK(clash(dir + "/dangling.csv", dir + "/not-yet.csv", true));  // a link to where a file will be
#endif
    FilesInUse inUse;
    // The list stays held under this use until it is released. In between, saving over it is
    // refused with the use named, while other files in the same folder stay free.
    inUse.Hold(kAppliedListUse, list);
    CHECK(inUse.SaveRefusal(dir + "/sub/../devices.csv").find("세트 적용이 읽은 장치 목록") != std::string::npos);
    CHECK(inUse.SaveRefusal(dir + "/report.csv").empty());
    inUse.Release(kAppliedListUse);
    CHECK(inUse.SaveRefusal(list).empty());

    CommandSet huge;
    // One step over the limit, 4097 in all. Taking one away below leaves exactly the limit, which
    // may still be saved.
    huge.steps.assign(kMostSteps + 1, Step(CommandRoute::Gateway, "FC 02 06"));
    CHECK(SetSavingRefusal(huge).find("4097 steps") != std::string::npos);
    huge.steps.pop_back();
    CHECK(SetSavingRefusal(huge).empty());
}

TEST_CASE("a long application in the window goes a slice at a time, so that cancelling acts at once")
{
    // A thousand gateways on this machine's loopback, a hundred settings each.
    std::vector<CommandStep> steps(100, Step(CommandRoute::Gateway, "FC 02 06"));
    std::vector<std::string> targets;
    for (int i = 0; i < 1000; ++i)
        targets.push_back("127.0." + std::to_string(i / 200) + "." + std::to_string(1 + i % 200));
    ApplyJobMade job = MakeApplyJob(CommandSet{steps}, {"s.toml", nullptr, {}, targets, false});
    REQUIRE(job.job);
    LoopbackSocket loopback;
    // The job is moved into the run and must not be used afterwards. The run is declared after the
    // loopback socket whose links it is given, so it is destroyed first.
    ApplyRun run(std::move(*job.job), ApplyRun::Mode::AllAtOnce, loopback.links, nullptr, 9600);
    // A single Poll has 100,000 commands before it and must return with some devices sent and
    // others still waiting.
    run.Poll();
    const auto& devices = run.Devices();
    const auto count = [&](ApplyRun::State state) {
        return std::count_if(devices.begin(), devices.end(), [&](const ApplyRun::Device& d) { return d.state == state; });
    };
    CHECK(count(ApplyRun::State::Sent) > 0);
    // Stops the test if nothing is left waiting, as there would then be nothing to cancel and the
    // checks below would show nothing.
    REQUIRE(count(ApplyRun::State::Waiting) > 0);
    run.Cancel();
    // One more Poll after cancelling is enough for the run to be done; it does not work through
    // the devices left.
    run.Poll();
    CHECK(run.Done());
    CHECK(count(ApplyRun::State::Cancelled) > 0);
    // Nothing fails for the cancelling; a loopback address with nothing on
    // port 8000 is found unreachable, which is what its evidence says.
    for (const ApplyRun::Device& device : devices)
        if (device.state == ApplyRun::State::Failed)
            CHECK(device.reason.starts_with("could not be reached"));
}

TEST_CASE("in the window's application a name that resolves to a gateway already named is not sent twice")
{
    const std::vector<std::string> targets{"127.0.0.1", "localhost"};
    ApplyJobMade job = MakeApplyJob(CommandSet{{Step(CommandRoute::Gateway, "FC 02 06")}},
                                    {"s.toml", nullptr, {}, targets, false});
    REQUIRE(job.job);
    LoopbackSocket loopback;
    ApplyRun run(std::move(*job.job), ApplyRun::Mode::AllAtOnce, loopback.links, nullptr, 9600);
    // The name has to be looked up, so one Poll may not finish the run. The limit turns a run that
    // never ends into a failed REQUIRE instead of a test that hangs.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!run.Done() && std::chrono::steady_clock::now() < until) {
        run.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    REQUIRE(run.Done());
    CHECK(run.Devices()[0].ticket.has_value());  // it went out (nothing takes it here: unreachable)
    CHECK(run.Devices()[1].state == ApplyRun::State::Failed);
    // No ticket, so the second device failed before anything was sent for it, unlike the first.
    CHECK(!run.Devices()[1].ticket.has_value());
    CHECK(run.Devices()[1].reason.find("the same gateway as 127.0.0.1") == 0);
}

}  // namespace
