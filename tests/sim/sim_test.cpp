// The simulator's devices: what they take, keep, answer and count, whatever
// they are sent; the state file; and the check of a list against it.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "commandset/command_set_file.h"
#include "commandset/device_list.h"
#include "protocol/frames.h"
#include "protocol/slcan.h"
#include "sim/sim_check.h"
#include "sim/sim_options.h"
#include "sim/sim_plant.h"
#include "sim/sim_setup.h"
#include "sim/sim_state_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = SimPlant::DeviceKind;

constexpr std::uint32_t kGatewayAddress = 0xC0A80008;  // 192.168.0.8

// A plant of one device of each kind.
struct Plant {
    // There is one device of each kind, so index 0 together with a kind names it in every call.
    SimPlant plant;
    Plant()
    {
        plant.AddGateway(kGatewayAddress, "192.168.0.8");
        plant.AddSerial("/dev/ttyUSB0");
        plant.AddAdapter("slcan:/dev/ttyACM0");
    }
    // True when the gateway took the datagram and answers. False is not always a refusal: a silent
    // gateway counts the command as taken and still gives false here.
    bool Datagram(const Bytes& payload) { return plant.TakeDatagram(0, payload); }
    // One target can hold several devices, such as a gateway and the field device behind it, so
    // both names must match. The value is copied out, and "(none)" stands for an absent device as
    // well as an absent setting.
    std::string Setting(Kind kind, std::string_view device, std::string_view name)
    {
        std::string found = "(none)";
        plant.ForEachDevice([&](const SimPlant::DeviceState& d) {
            if (d.target == plant.Target(kind, 0) && d.device == device)
                if (const std::string* value = d.settings.Find(name))
                    found = *value;
        });
        return found;
    }
    // Copies the text before clearing it, so each call returns only what was printed since the
    // last one.
    std::string Output()
    {
        std::string out = plant.Output();
        plant.Output().clear();
        return out;
    }
};

Bytes Envelope(const Bytes& command) { return BuildCanEnvelope(command); }

}  // namespace

TEST_CASE("a gateway keeps what its datagrams set, and counts what it cannot take")
{
    Plant p;
    // The first two commands are for the gateway itself; the third travels in a CAN envelope to
    // the field device behind it. That is why the settings are read back under two device names.
    CHECK(p.Datagram({0xFC, 0x01, 192, 168, 0, 21}));
    CHECK(p.Datagram({0xFC, 0x02, 0x03}));
    CHECK(p.Datagram(Envelope({0x20, 0x00, 0x45, 0x05})));
    // The new address is a setting, not a new name: the device is still found under the target it
    // was added with.
    CHECK(p.Setting(Kind::Gateway, "gateway", "address") == "192.168.0.21");
    CHECK(p.Setting(Kind::Gateway, "gateway", "can_rate") == "125K");
    CHECK(p.Setting(Kind::Gateway, "field", "count") == "5");
    CHECK(p.Setting(Kind::Gateway, "field", "mode") == "응답모드");
    // Counted by command, not by setting: the enveloped one sets both the mode and the count but
    // adds one.
    CHECK(p.plant.Counts().taken == 3);

    // In the envelope rows the first four bytes are the identifier and the fifth is the data
    // count. 00 00 06 14 09 01 is identifier 0x614 announcing 9 bytes with 1 present. 00 00 06 15
    // 01 80 is well formed but addressed to 0x615, so it counts as elsewhere and not as malformed.
    const struct {
        Bytes payload;
        // A pointer to the member that must rise, so one loop can check a different counter for
        // each row.
        std::uint64_t SimCounts::*counter;
        const char* printed;
    } refused[] = {
        {{}, &SimCounts::malformed, "an empty datagram"},
        {{0xFC, 0x09}, &SimCounts::unknown, "알 수 없는 명령: FC 09"},
        {{0x00, 0x00, 0x06}, &SimCounts::malformed, "no CAN frame envelope"},
        {{0x00, 0x00, 0x06, 0x14, 0x09, 0x01}, &SimCounts::malformed, "count 9 is not its 1 bytes"},
        {{0x00, 0x00, 0x06, 0x15, 0x01, 0x80}, &SimCounts::elsewhere, "identifier 0x615"},
        {Envelope({0xFC, 0x02, 0x03}), &SimCounts::unknown, "알 수 없는 명령"},  // the gateway's command on the bus
        {Bytes(3000, 0xAB), &SimCounts::malformed, "(3000 bytes)"},
    };
    // Discards whatever the accepted commands printed, so the first row sees its own line alone.
    p.Output();
    for (const auto& r : refused) {
        CAPTURE(r.printed);
        // Held by value: a reference into the plant would move with the counters and hide the
        // difference.
        const SimCounts before = p.plant.Counts();
        CHECK_FALSE(p.Datagram(r.payload));
        CHECK(p.plant.Counts().*r.counter == before.*r.counter + 1);
        CHECK(p.plant.Counts().taken == before.taken);
        const std::string out = p.Output();
        CHECK(out.find(r.printed) != std::string::npos);
        // The first newline must be the last character. Empty output would pass this line too,
        // since npos equals 0 - 1 in size_t; the search for the printed words above rules that
        // out.
        CHECK(out.find('\n') == out.size() - 1);  // one line, however long the datagram
    }
    // Nothing refused changed what the devices hold.
    CHECK(p.Setting(Kind::Gateway, "gateway", "can_rate") == "125K");
}

// The stream mixes three good frames with two stretches of noise. Frames must be found wherever
// the pieces are cut, and each stretch of noise must be reported once, not byte by byte.
TEST_CASE("a field device on a serial line reads frames in any pieces and reports noise whole")
{
    Plant p;
    const std::string frame = BuildSerialFrame({0x20, 0x00, 0x45, 0x07});
    std::string answers;
    // Fed one character at a time, ending five characters into the second frame, so the plant must
    // hold a partial frame between calls.
    for (char c : "xx" + frame + frame.substr(0, 5))
        answers += p.plant.TakeSerialBytes(0, std::string(1, c));
    // One piece now carries the rest of the second frame, a long run of noise and a whole third
    // frame. The 201 bytes reported below are the 200 Z and the # that ends them.
    answers += p.plant.TakeSerialBytes(0, frame.substr(5) + std::string(200, 'Z') + "#" + BuildSerialFrame({0x80, 0x03}));
    CHECK(answers == frame + frame + BuildSerialFrame({0x80, 0x03}));  // each frame taken is answered with itself
    CHECK(p.Setting(Kind::Serial, "field", "count") == "7");
    CHECK(p.Setting(Kind::Serial, "field", "value") == "3");
    CHECK(p.plant.Counts().taken == 3);
    CHECK(p.plant.Counts().malformed == 2);
    const std::string out = p.Output();
    CHECK(out.find("malformed\tno serial frame: xx") != std::string::npos);
    CHECK(out.find("an over-long line of 201 bytes") != std::string::npos);
    // A gateway's command is none of a field device's.
    p.plant.TakeSerialBytes(0, BuildSerialFrame({0xFC, 0x02, 0x03}));
    CHECK(p.plant.Counts().unknown == 1);
}

// The rows form one conversation with one adapter, so their order matters: the bus starts closed,
// is given a rate, opens, and closes again at the end.
TEST_CASE("an adapter answers the slcan dialogue as adapters do and puts frames on its bus")
{
    Plant p;
    const std::string cr = "\r", bell = "\x07";
    const std::string frame = SlcanDataFrame(0x614, Bytes{0x80, 0x05});
    // The garbled t61428 names identifier 614 and 2 data bytes but brings one hex digit. t615180
    // is whole, with 1 byte, 80, and gets its CR though no device here listens to 615.
    const struct {
        std::string line;
        std::string answer;
    } dialogue[] = {
        {"C\r", bell},             // closing a closed bus
        {"O1\r", bell},            // garbled, not "already open"
        {"Zgarbage\r", bell},
        {"s!!\r", bell},
        {"Z1\r", cr},
        {"M0000061F\r", cr},
        {frame, bell},             // a frame before the bus is open
        {"S9\r", bell},            // no such rate
        {"S6\r", cr},
        {"O\r", cr},
        {"S4\r", bell},            // no rate change while open
        {"O\r", bell},
        {frame, cr + frame},       // taken, and the device's answer heard on the bus
        {"t615180\r", cr},           // another identifier: on the bus, for no device here
        {"t61428\r", bell},        // garbled
        {"F\r", "F00\r"},
        {"V\r", "V1013\r"},
        {"Q\r", bell},
        {"C\r", cr},
    };
    for (const auto& d : dialogue) {
        CAPTURE(d.line);
        CHECK(p.plant.TakeAdapterBytes(0, d.line) == d.answer);
    }
    // S6 set this rate. The S4 sent while the bus was open was refused and must not have replaced
    // it.
    CHECK(p.Setting(Kind::Adapter, "adapter", "can_rate") == "500k");
    CHECK(p.Setting(Kind::Adapter, "field", "value") == "5");
    // A BELL does not by itself mean a count. Closing a closed bus, the frame before opening, S4
    // while open and the second O all get one, yet appear in none of these four totals.
    CHECK(p.plant.Counts().taken == 1);
    CHECK(p.plant.Counts().elsewhere == 1);
    CHECK(p.plant.Counts().malformed == 1);
    CHECK(p.plant.Counts().unknown == 5);  // O1, Zgarbage, s!!, S9, Q
    const std::string output = p.Output();
    CHECK(output.find("알 수 없는 어댑터 명령: O1") != std::string::npos);
    CHECK(output.find("이미 열려") != std::string::npos);  // the second O
    // The first and last occurrence coincide, so the message was printed exactly once; O1 did not
    // cause it.
    CHECK(output.find("이미 열려") == output.rfind("이미 열려"));

    // doctest runs the case again from the top for each subcase, so each starts after the full
    // dialogue, with the bus closed by the last C and the value at 5.
    SUBCASE("an adapter with the BELL fault refuses every frame and says why in its flags")
    {
        p.plant.Faults(Kind::Adapter, 0).bell = true;
        // The dialogue left the bus closed, so it has to be opened again; otherwise the BELL below
        // could come from the closed bus and not from the fault. Two lines in one piece get two
        // answers.
        CHECK(p.plant.TakeAdapterBytes(0, "S6\rO\r") == cr + cr);
        CHECK(p.plant.TakeAdapterBytes(0, SlcanDataFrame(0x614, Bytes{0x80, 0x07})) == bell);
        CHECK(p.plant.TakeAdapterBytes(0, "F\r") == "FA0\r");
        CHECK(SlcanFlagWords(0xA0).find("bus error") != std::string::npos);
        CHECK(p.Setting(Kind::Adapter, "field", "value") == "5");
    }
    SUBCASE("an over-long line is refused whole, and memory stays bounded")
    {
        // Nothing is answered until the line ends. The CR then brings a single BELL, and it is
        // included in the 100001 bytes reported.
        CHECK(p.plant.TakeAdapterBytes(0, std::string(100000, 't')) == "");
        CHECK(p.plant.TakeAdapterBytes(0, "\r") == bell);
        CHECK(p.Output().find("over-long line of 100001 bytes") != std::string::npos);
    }
}

TEST_CASE("faults: lost, silent and gone devices")
{
    Plant p;
    const Bytes led{0xFC, 0x03, 0xFF};
    SUBCASE("a device that loses everything holds nothing")
    {
        // At 100 percent every datagram is dropped before it can set anything, so the setting
        // stays absent while the lost counter rises by one each time.
        p.plant.Faults(Kind::Gateway, 0).lossPercent = 100;
        for (int i = 0; i < 5; ++i)
            CHECK_FALSE(p.Datagram(led));
        CHECK(p.plant.Counts().lost == 5);
        CHECK(p.Setting(Kind::Gateway, "gateway", "led") == "(none)");
    }
    SUBCASE("a share is lost, the same share run after run")
    {
        // Builds a new plant for each call, so the result depends on the seed alone. At 30 percent
        // of 1000 about 300 losses are expected, and the bounds leave 70 either way. They show
        // that a share is lost, not an exact number.
        const auto lostOf = [&](std::uint32_t seed) {
            SimPlant plant(seed);
            plant.AddGateway(kGatewayAddress, "g");
            plant.Faults(Kind::Gateway, 0).lossPercent = 30;
            for (int i = 0; i < 1000; ++i)
                plant.TakeDatagram(0, led);
            return plant.Counts().lost;
        };
        CHECK(lostOf(7) == lostOf(7));
        CHECK(lostOf(7) > 230);
        CHECK(lostOf(7) < 370);
    }
    SUBCASE("a silent device takes commands and answers nothing")
    {
        p.plant.Faults(Kind::Gateway, 0).silent = true;
        p.plant.Faults(Kind::Serial, 0).silent = true;
        p.plant.Faults(Kind::Adapter, 0).silent = true;
        CHECK_FALSE(p.Datagram(led));
        CHECK(p.plant.TakeSerialBytes(0, BuildSerialFrame({0x80, 0x01})).empty());
        CHECK(p.plant.TakeAdapterBytes(0, "S6\rO\r").empty());
        // The gateway's and the serial device's commands. The adapter's S6 and O configure the bus
        // and are not counted as taken.
        CHECK(p.plant.Counts().taken == 2);
    }
    SUBCASE("a device goes away after the commands it was given")
    {
        // The first command is still carried out and reaches the limit; the second finds the
        // device gone, changes nothing and is counted under gone, so the value stays at 1.
        p.plant.Faults(Kind::Serial, 0).goneAfter = 1;
        p.plant.TakeSerialBytes(0, BuildSerialFrame({0x80, 0x01}));
        CHECK(p.plant.Gone(Kind::Serial, 0));
        CHECK(p.plant.TakeSerialBytes(0, BuildSerialFrame({0x80, 0x02})).empty());
        CHECK(p.Setting(Kind::Serial, "field", "value") == "1");
        CHECK(p.plant.Counts().gone == 1);
    }
}

TEST_CASE("the state file holds every device that took a command, and reads back")
{
    SimPlant plant;
    plant.AddGateway(kGatewayAddress, "192.168.0.8");
    plant.AddGateway(kGatewayAddress + 1, "192.168.0.9");
    // Quotes, a backslash and a space in the name make the round trip depend on correct escaping
    // in both the writer and the reader.
    plant.AddSerial("/tmp/a \"quoted\"\\ line");
    plant.TakeDatagram(0, Bytes{0xFC, 0x01, 192, 168, 0, 30});
    plant.TakeDatagram(0, BuildCanEnvelope({0x20, 0x10, 0x41, 0x42}));
    // The last two bytes are read high byte first: 01 00 is 256, the period expected below.
    plant.TakeSerialBytes(0, BuildSerialFrame({0x10, 0x40, 0x01, 0x00}));
    const std::string text = WriteSimState(plant);
    const SimStateRead read = ReadSimState(text, "state.toml");
    REQUIRE_MESSAGE(read.devices, read.error);
    // Must stop the case on failure, since the lines below index the list. The three tables are
    // the first gateway, the field device behind it, and the serial device.
    REQUIRE(read.devices->size() == 3);  // 192.168.0.9 took nothing: no table
    CHECK((*read.devices)[0].target == "192.168.0.8");
    CHECK((*read.devices)[0].device == "gateway");
    CHECK((*read.devices)[0].settings == std::vector<std::pair<std::string, std::string>>{{"address", "192.168.0.30"}});
    CHECK((*read.devices)[1].settings[0].first == "send_line_0");
    CHECK((*read.devices)[2].target == "/tmp/a \"quoted\"\\ line");
    CHECK((*read.devices)[2].settings[0] == std::pair<std::string, std::string>{"period", "256"});

    // Each text breaks one thing: the format name, the version, a missing device name, a setting
    // given as a bare number, deep nesting, and brackets left open.
    for (const char* wrong : {"format = \"morvane-command-set\"\nversion = 1\n",
                              "format = \"morvane-sim-state\"\nversion = 2\n",
                              "format = \"morvane-sim-state\"\nversion = 1\n[[device]]\ntarget = \"x\"\n",
                              "format = \"morvane-sim-state\"\nversion = 1\n[[device]]\ntarget = \"x\"\ndevice = \"field\"\ncount = 5\n",
                              "format = \"morvane-sim-state\"\nversion = 1\ndevice = [[[[[[[[1]]]]]]]]\n", "[[[[\n"}) {
        CAPTURE(wrong);
        const SimStateRead bad = ReadSimState(wrong, "state.toml");
        CHECK_FALSE(bad.devices);
        // rfind with position 0 tests for a prefix: the message must begin with the file name
        // passed in.
        CHECK(bad.error.rfind("state.toml", 0) == 0);
    }
}

TEST_CASE("check: which devices of a list hold what the set gave them")
{
    // The second step leaves its count open, to be filled from the list's column of that name. The
    // 05 written in the bytes is therefore not what every device is checked against: the second
    // row expects 6.
    const CommandSetRead set = ReadCommandSet(
        "format = \"morvane-command-set\"\nversion = 1\n"
        "[[step]]\nroute = \"gateway\"\nbytes = \"FC 02 03\"\n"
        "[[step]]\nroute = \"envelope\"\nbytes = \"20 00 45 05\"\nopen = { count = \"count\" }\n",
        "set.toml");
    REQUIRE(set.set);
    const DeviceListRead list = ReadDeviceList("target,count\n192.168.0.8,5\n192.168.0.9,6\n192.168.0.10,7\n", "list.csv");
    REQUIRE(list.list);

    SimPlant plant;
    for (std::uint32_t i = 0; i < 3; ++i)
        plant.AddGateway(kGatewayAddress + i, "192.168.0." + std::to_string(8 + i));
    // The first gateway gets exactly what the set and list ask, the second gets a wrong count, and
    // the third gets nothing.
    plant.TakeDatagram(0, Bytes{0xFC, 0x02, 0x03});
    plant.TakeDatagram(0, BuildCanEnvelope({0x20, 0x00, 0x45, 0x05}));
    plant.TakeDatagram(1, Bytes{0xFC, 0x02, 0x03});
    plant.TakeDatagram(1, BuildCanEnvelope({0x20, 0x00, 0x45, 0x09}));  // not the list's 6
    // The plant is written out and read back, so the check works on what the state file holds, not
    // on the plant itself.
    const SimStateRead state = ReadSimState(WriteSimState(plant), "state.toml");
    REQUIRE(state.devices);

    std::vector<SimCheckResult> results;
    std::string why;
    REQUIRE(CheckDevices(*set.set, *list.list, *state.devices, results, why));
    REQUIRE(results.size() == 3);
    CHECK(results[0].verdict == SimCheckResult::Verdict::Same);
    CHECK(results[1].verdict == SimCheckResult::Verdict::Differs);
    // The second gateway's CAN rate matches, as do the other settings from its enveloped command,
    // so the count alone is listed.
    CHECK(results[1].differences == std::vector<std::string>{"field count: should hold 6, holds 9"});
    // The third gateway took no command, so the state file has no table for it. That is a
    // different verdict from holding wrong values.
    CHECK(results[2].verdict == SimCheckResult::Verdict::Missing);
    CHECK(results[2].differences.size() == 4);  // can_rate, mode, baud, count
}

TEST_CASE("the command line: devices, ranges and faults, and what is refused")
{
    const auto read = [](std::vector<std::string> args) { return ReadSimOptions(args); };
    const SimOptionsRead range = read({"--gateway", "192.168.0.250-192.168.1.2", "--loss", "192.168.1.1=100"});
    REQUIRE(range.options);
    // An address ending in 0 is no gateway's: the range leaves it out.
    REQUIRE(range.options->gateways.size() == 8);
    CHECK(range.options->gateways[5].name == "192.168.0.255");
    CHECK(range.options->gateways[6].name == "192.168.1.1");

    const struct {
        std::vector<std::string> args;
        const char* error;
    } refused[] = {
        {{}, "no device"},
        {{"--gateway", "192.168.0.9-192.168.0.8"}, "ends before it starts"},
        {{"--gateway", "192.168.0.0"}, "192.168.0.0"},
        {{"--gateway", "gateway.example"}, "no IPv4 address"},
        {{"--gateway", "10.0.0.1-10.2.0.1"}, "more than 65536"},
        {{"--gateway", "192.168.0.8", "--loss", "101"}, "no number from 0 to 100"},
        {{"--gateway", "192.168.0.8", "--delay", "x=5s"}, "no number"},
        {{"--gateway", "192.168.0.8", "--silent"}, "needs a value"},
        {{"--gateway", "192.168.0.8", "--frobnicate", "1"}, "unknown option"},
        {{"check", "state.toml"}, "check takes"},
    };
    for (const auto& r : refused) {
        CAPTURE(r.error);
        const SimOptionsRead bad = read(r.args);
        CHECK_FALSE(bad.options);
        CHECK(bad.error.find(r.error) != std::string::npos);
    }

    // A fault names a device the plant has, and BELL only an adapter.
    SimPlant plant;
    plant.AddGateway(kGatewayAddress, "192.168.0.8");
    plant.AddAdapter("slcan:/tmp/adapter");
    std::string why;
    // Devices are looked up in the plant passed in, not in the options: the adapter is absent from
    // these arguments but was added above. It is named without its slcan: prefix, and a loss with
    // no name reaches the gateway too.
    CHECK(ApplySimFaults(*read({"--gateway", "192.168.0.8", "--bell", "/tmp/adapter", "--loss", "5"}).options, plant, why));
    CHECK(plant.Faults(Kind::Adapter, 0).bell);
    CHECK(plant.Faults(Kind::Gateway, 0).lossPercent == 5);
    CHECK_FALSE(ApplySimFaults(*read({"--gateway", "192.168.0.8", "--silent", "192.168.0.9"}).options, plant, why));
    CHECK(why.find("no simulated device") != std::string::npos);
    CHECK_FALSE(ApplySimFaults(*read({"--gateway", "192.168.0.8", "--bell", "192.168.0.8"}).options, plant, why));
}
