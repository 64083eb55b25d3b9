// Command set files and device lists: what reads, what is refused and how
// the refusal names the file, the line and the value.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "commandset/apply_job.h"
#include "commandset/command_set_file.h"
#include "commandset/device_list.h"
#include "base/codec.h"
#include "steps.h"

namespace {

// Leaves three values open: the address of step 1 and the mode and count of step 3. A device list
// for this set therefore needs the columns "new address", "mode" and "count", which the job test
// below leaves out or fills wrongly in turn.
const CommandSet kCommissioning{{
    Step(CommandRoute::Gateway, "FC 01 C0 A8 00 0A", {{"address", "new address"}}),
    Step(CommandRoute::Gateway, "FC 02 06"),
    Step(CommandRoute::Envelope, "20 00 45 05", {{"mode", "mode"}, {"count", "count"}}),
    Step(CommandRoute::Envelope, "20 10 22 48 45 4C 4C 4F"),
    Step(CommandRoute::Envelope, "20 11 22"),
}};

TEST_CASE("a set written and read back is the same set, its meanings in the window's words")
{
    const std::string text = WriteCommandSet(kCommissioning);
    // The meaning is worked out from the bytes 20 00 45 05 while writing; the set itself holds no
    // such text.
    CHECK(text.find("meaning = \"직렬통신 설정: 응답모드, 115200 bps, 개수 5\"") != std::string::npos);
    // A quote in a meaning is escaped, so the file stays TOML.
    CHECK(text.find("meaning = \"송신 프로토콜 0번 줄: \\\"<22>HELLO\\\"\"") != std::string::npos);
    const CommandSetRead read = ReadCommandSet(text, "a.toml");
    // Required, because the lines below dereference the set and index its steps; going on after a
    // failed read would use an empty optional.
    REQUIRE(read.error == "");
    REQUIRE(read.set->steps.size() == kCommissioning.steps.size());
    for (std::size_t i = 0; i < kCommissioning.steps.size(); ++i) {
        const CommandStep& a = kCommissioning.steps[i];
        const CommandStep& b = read.set->steps[i];
        CHECK(a.route == b.route);
        CHECK(a.bytes == b.bytes);
        CHECK(a.copies == b.copies);
        // Equal sizes have to be certain before the loop, which indexes both lists with one
        // counter.
        REQUIRE(a.open.size() == b.open.size());
        for (std::size_t k = 0; k < a.open.size(); ++k) {
            CHECK(a.open[k].setting == b.open[k].setting);
            CHECK(a.open[k].column == b.open[k].column);
        }
    }
    CHECK(read.set->steps[1].copies == 2);  // a gateway setting goes twice, as the window sends it
    CHECK(read.set->steps[0].copies == 1);  // its new address once
}

TEST_CASE("a set that cannot be sent is refused with its file, line and value")
{
    const std::string head = "format = \"morvane-command-set\"\nversion = 1\n";
    const struct {
        const char* name;
        std::string text;
        const char* said;
    } cases[] = {
        {"damaged TOML", head + "[[step]\nroute = \"gateway\"\n", "s.toml:3:"},
        {"truncated string", head + "[[step]]\nroute = \"gatew", "s.toml:4:"},
        {"not UTF-8", head + "[[step]]\nroute = \"\xff\"\n", "s.toml:4:"},
        {"no format", "version = 1\n", "not a command set"},
        {"another format", "format = \"x\"\nversion = 1\n", "not a command set"},
        {"no version", "format = \"morvane-command-set\"\n", "no format version"},
        {"a later version", "format = \"morvane-command-set\"\nversion = 2\n",
         "s.toml:2: format version 2 is not one this program reads (it reads 1)"},
        {"no step", head, "holds no step"},
        {"unknown key", head + "colour = 1\n[[step]]\nroute = \"gateway\"\nbytes = \"FC 02 06\"\n",
         "s.toml:3: \"colour\" is no key"},
        {"misspelt step key", head + "[[step]]\nroute = \"gateway\"\nbytes = \"FC 02 06\"\ncopise = 2\n",
         "s.toml:3: step 1: \"copise\" is no key of a step"},
        {"unknown route", head + "[[step]]\nroute = \"radio\"\nbytes = \"FC 02 06\"\n",
         "step 1: route \"radio\": it is gateway, envelope or serial"},
        {"no bytes", head + "[[step]]\nroute = \"gateway\"\n", "bytes: the command in hex digits is missing"},
        {"odd digits", head + "[[step]]\nroute = \"gateway\"\nbytes = \"FC 0\"\n", "two hex digits a byte"},
        {"not hex", head + "[[step]]\nroute = \"gateway\"\nbytes = \"FC 0G\"\n", "only hex digits"},
        {"serial frame too long", head + "[[step]]\nroute = \"serial\"\nbytes = \"20 10 01 02 03 04 05 06 07\"\n",
         "9 bytes, more than the 8 a serial frame carries"},
        {"three copies", head + "[[step]]\nroute = \"gateway\"\nbytes = \"FC 02 06\"\ncopies = 3\n",
         "copies: a number 1 to 2"},
        {"open setting the command lacks",
         head + "[[step]]\nroute = \"gateway\"\nbytes = \"FC 02 06\"\nopen = { address = \"a\" }\n",
         "s.toml:3: step 1: \"address\" is no setting of CAN 설정: 1M (its settings: can_rate)"},
        {"open on a command of the other receiver",
         head + "[[step]]\nroute = \"gateway\"\nbytes = \"20 00 45 05\"\nopen = { mode = \"m\" }\n",
         "carries no setting that can be left open"},
        {"open column not text",
         head + "[[step]]\nroute = \"envelope\"\nbytes = \"20 00 45 05\"\nopen = { mode = 3 }\n",
         "open.mode: the name of a device-list column"},
        {"a second step wrong", head + "[[step]]\nroute = \"gateway\"\nbytes = \"FC 02 06\"\n\n[[step]]\nroute = 1\n",
         "s.toml:7: step 2: route missing"},
        // Characters outside ASCII where the reader expects white space or a key.
        {"Latin-1 key", head + "\xC2\xA1 = 1\n", "s.toml:3:"},
        {"punctuation as a value", head + "x = \xE2\x80\x94\n", "s.toml:3:"},
        {"katakana after a key", head + "x \xE3\x82\xA2= 1\n", "s.toml:3:"},
        {"deep nesting", head + "x = " + std::string(2000, '[') + std::string(2000, ']') + "\n", "s.toml:3:"},
        // A table header with no key after its brackets.
        {"an empty array-of-tables header", head + "[[\n", "expected a key"},
        {"brackets in brackets", head + "[[[step]]]\n", "expected a key"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        const CommandSetRead read = ReadCommandSet(c.text, "s.toml");
        CHECK(!read.set);
        CHECK(read.error.find(c.said) != std::string::npos);
        // Holds for refusals with no line as well, such as a missing format: each message begins
        // with the file's name.
        CHECK(read.error.rfind("s.toml", 0) == 0);
    }
    // One byte over the limit. The text is a single long TOML comment, so nothing but its size can
    // bring this message.
    CHECK(ReadCommandSet(std::string(kMostSetFileBytes + 1, '#'), "s.toml").error.find("more than a set may have") !=
          std::string::npos);
}

TEST_CASE("a device list: quoted fields, a byte-order mark, CRLF, blank lines")
{
    const DeviceListRead read = ReadDeviceList(
        "\xEF\xBB\xBFtarget,new address,\"note, quoted\"\r\n\r\n 192.168.0.8 ,10.0.0.1,\"a \"\"b\"\", c\"\r\n"
        "gw-2.local,10.0.0.2,\n",
        "d.csv");
    REQUIRE(read.error == "");
    // The target column is kept apart, so columns and each row's values line up by index without
    // it.
    CHECK(read.list->columns == std::vector<std::string>{"new address", "note, quoted"});
    REQUIRE(read.list->rows.size() == 2);
    CHECK(read.list->rows[0].target == "192.168.0.8");
    CHECK(read.list->rows[0].values == std::vector<std::string>{"10.0.0.1", "a \"b\", c"});
    CHECK(read.list->rows[0].line == 3);
    CHECK(read.list->rows[1].line == 4);
    // The comma that ends the row leaves an empty last field, which is kept as a value; dropping
    // it would leave the row a field short of its header.
    CHECK(read.list->rows[1].values[1] == "");
}

TEST_CASE("a device list that cannot be read is refused with its line")
{
    const struct {
        const char* name;
        std::string text;
        const char* said;
    } cases[] = {
        {"empty", "", "d.csv: no header row"},
        {"header only", "target,a\n", "no device below the header row"},
        {"too few fields", "target,a,b\n1.2.3.4,x\n", "d.csv:2: 2 fields where the header has 3"},
        {"unterminated quote", "target,a\n1.2.3.4,\"x\n", "d.csv:2: a quoted field is not closed on its line"},
        {"text after quote", "target,a\n1.2.3.4,\"x\"y\n", "d.csv:2: text after a quoted field"},
        {"stray quote", "target,a\n1.2.3.4,x\"y\n", "d.csv:2: a quote inside an unquoted field"},
        {"column named twice", "target,a,a\n", "d.csv:1: column \"a\" is named twice"},
        {"unnamed column", "target,,b\n", "d.csv:1: column 2 has no name"},
        {"not UTF-8", "target,a\n1.2.3.4,\xC3\n", "d.csv:2: a field with a control character"},
        {"control character", "target,a\n1.2.3.4,x\x1b[2J\n", "d.csv:2: a field with a control character"},
        {"line break in quotes", "target,a\n1.2.3.4,\"x\ny\"\n", "d.csv:2: a quoted field is not closed on its line"},
        {"no target", "target,a\n,x\n", "d.csv:2: no target"},
        {"huge field", "target,a\n1.2.3.4," + std::string(kMostFieldBytes + 1, 'x') + "\n", "longer than"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        const DeviceListRead read = ReadDeviceList(c.text, "d.csv");
        CHECK(!read.list);
        CHECK(read.error.find(c.said) != std::string::npos);
    }
}

TEST_CASE("a set and its devices are checked whole before anything is sent")
{
    // Dereferences the list unchecked, so each text below has to be a readable device list; what
    // is wrong with it must show only against the set.
    const auto list = [](const char* text) { return *ReadDeviceList(text, "d.csv").list; };
    const struct {
        const char* name;
        DeviceList devices;
        bool shared;
        const char* said;
    } cases[] = {
        {"every value given", list("target,new address,mode,count\n192.168.0.8,192.168.0.21,응답모드,5\n"
                                   "gw.local,192.168.0.22,4,8\n"),
         false, ""},
        {"an open value not given", list("target,new address,count\n192.168.0.8,1.2.3.4,5\n"),
         false, "d.csv:1: the open value \"mode\" (mode of step 3) is not a column of the device list"},
        {"a value out of range", list("target,new address,mode,count\n192.168.0.8,1.2.3.4,4,5\n192.168.0.9,1.2.3.4,4,300\n"),
         false, "d.csv:3: target \"192.168.0.9\": column \"count\": setting count: \"300\" is not a number 0 to 255"},
        {"a duplicate target", list("target,new address,mode,count\n192.168.0.8,1.2.3.4,4,5\nx,1.2.3.5,4,5\n"
                                    "192.168.0.8,1.2.3.6,4,5\n"),
         false, "d.csv:4: a target named twice (first on line 2)"},
        {"a shared factory address, plugged in in turn",
         list("target,new address,mode,count\n192.168.0.8,1.2.3.4,4,5\n192.168.0.8,1.2.3.5,4,5\n"), true, ""},
        {"a serial port for a datagram set", list("target,new address,mode,count\nCOM3,1.2.3.4,4,5\n"), false,
         "d.csv:2: target \"COM3\" is a serial port, but step 1 goes by the gateway route"},
        {"a target that is nothing", list("target,new address,mode,count\nhttp://x,1.2.3.4,4,5\n"), false,
         "d.csv:2: target \"http://x\" is no gateway address"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        const ApplyJobMade job = MakeApplyJob(kCommissioning, {"s.toml", &c.devices, "d.csv", {}, c.shared});
        CHECK(job.error.find(c.said) != std::string::npos);
        // An empty said matches whatever error holds, so this line is what proves that a good list
        // gives a job and that a refused one gives none.
        CHECK(job.job.has_value() == (std::string(c.said).empty()));
    }
    // Targets typed in bring no columns, so the three open values have nowhere to come from. The
    // refusal names the set, as there is no list to name.
    const std::vector<std::string> typed{"192.168.0.8"};
    CHECK(MakeApplyJob(kCommissioning, {"s.toml", nullptr, {}, typed, false}).error.find(
              "s.toml: the set leaves values open") == 0);
}

}  // namespace
