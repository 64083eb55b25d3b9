// A CAN adapter's dialogue: what the program writes and how what an adapter
// says is read, whole lines only, whatever the pieces and the bytes.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "protocol/command_meaning.h"
#include "protocol/send_policy.h"
#include "protocol/slcan.h"
#include "transport/port_settings_text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = SlcanAnswer::Kind;

// Gives back only the answers that this one call completes. An unfinished line stays inside the
// reader, so calls on the same reader continue one another.
std::vector<SlcanAnswer> Read(SlcanReader& reader, std::string_view bytes)
{
    std::vector<SlcanAnswer> answers;
    reader.Feed({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, answers);
    return answers;
}

std::string Text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// A name is a number with its unit, k or M in either case. CanBitRateNamed gives an empty optional
// for anything else, so the REQUIRE must come before the rate is dereferenced.
TEST_CASE("bit rates by name, and the set-up line of each")
{
    const struct {
        const char* name;
        const char* line;
    } cases[] = {{"10k", "S0\r"}, {"125k", "S4\r"}, {"500k", "S6\r"}, {"1M", "S8\r"}, {"1m", "S8\r"}, {"500K", "S6\r"}};
    for (const auto& c : cases) {
        CAPTURE(std::string(c.name));
        const auto rate = CanBitRateNamed(c.name);
        REQUIRE(rate);
        CHECK(SlcanSetRate(*rate) == c.line);
    }
    // Near misses: no text, a rate that is not offered, a missing unit, the rate in bits per
    // second, a unit without a number, and a trailing space, which is not trimmed.
    for (const char* none : {"", "300k", "500", "500000", "k", "1M "}) {
        CAPTURE(std::string(none));
        CHECK_FALSE(CanBitRateNamed(none));
    }
}

TEST_CASE("a field device's command on the CAN route: one frame line, at most 8 bytes")
{
    // Only the payload is given, and the route adds the rest: t, the identifier 614, the length
    // digit 2, the data 80 05 and a closing carriage return.
    const PlannedSend send = PlanSend(CommandRoute::Can, Bytes{0x80, 0x05});
    REQUIRE(send.plan);
    CHECK(Text(send.plan->wire) == "t61428005\r");
    CHECK(send.plan->copies == 1);
    // An empty payload is still a frame, with length digit 0 and no data digits.
    CHECK(Text(PlanSend(CommandRoute::Can, Bytes{}).plan->wire) == "t6140\r");
    CHECK(Text(PlanSend(CommandRoute::Can, Bytes(8, 0xAB)).plan->wire) == "t6148ABABABABABABABAB\r");
    // One byte past the limit gives no plan at all, neither a shortened frame nor a second one,
    // and the refusal names both sizes.
    const PlannedSend nine = PlanSend(CommandRoute::Can, Bytes(9, 0x01));
    CHECK_FALSE(nine.plan);
    CHECK(nine.refusal.reason == "9 bytes, more than the 8 a CAN frame carries");
}

TEST_CASE("frames as adapters put them on the line")
{
    // The letter decides how a line is cut: t and r take three identifier digits, T and R take
    // eight. One length digit follows, then two digits per data byte, then perhaps four of
    // timestamp. A remote frame keeps its length digit but has no data, so r6142 ends after the 2.
    const struct {
        const char* line;
        std::uint32_t identifier;
        bool extended, remote;
        Bytes data;
        int timestamp;  // -1: none
    } cases[] = {
        {"t61428005", 0x614, false, false, {0x80, 0x05}, -1},
        {"t6140", 0x614, false, false, {}, -1},
        {"t61428005EA5F", 0x614, false, false, {0x80, 0x05}, 0xEA5F},
        {"T1FFFFFFF101", 0x1FFFFFFF, true, false, {0x01}, -1},
        {"r6142", 0x614, false, true, {}, -1},
        {"R000006140", 0x614, true, true, {}, -1},
        {"t7ff800010203040506070708", 0x7FF, false, false, {0, 1, 2, 3, 4, 5, 6, 7}, 0x0708},
    };
    for (const auto& c : cases) {
        CAPTURE(std::string(c.line));
        std::string why;
        const auto frame = ReadSlcanFrame(c.line, why);
        REQUIRE(frame);
        CHECK(frame->identifier == c.identifier);
        CHECK(frame->extended == c.extended);
        CHECK(frame->remote == c.remote);
        CHECK(frame->data == c.data);
        // The -1 of rows without a stamp is below every stamp, so this is true just for the rows
        // that expect one.
        CHECK(frame->timestamp.has_value() == (c.timestamp >= 0));
    }
    // Each line breaks one rule. t6149 asks for nine bytes, t6142800 has three data digits where
    // four are due, and t614280050 has one digit left over, which is no timestamp. 800 is past the
    // 11-bit identifiers and 20000000 past the 29-bit ones. EA60 is 60000, one more than the EA5F
    // accepted above.
    for (const char* bad : {"t", "t61", "t614", "t6149", "t6142800", "t614280050", "t800100", "tXYZ1AA", "t6141GG",
                            "T200000000", "t61428005EA60", "z", "x6140"}) {
        CAPTURE(std::string(bad));
        std::string why;
        CHECK_FALSE(ReadSlcanFrame(bad, why));
        CHECK_FALSE(why.empty());
    }
}

TEST_CASE("what an adapter says, in any pieces, line by line")
{
    // One reader serves the whole case, so each call starts with what the call before left
    // unfinished.
    SlcanReader reader;
    CHECK(Read(reader, "\rz").empty() == false);
    // The carriage return ends the z kept from the call before, which gives the one answer. The
    // four characters t614 then wait for their rest.
    const auto rest = Read(reader, "\rt614");
    REQUIRE(rest.size() == 1);
    CHECK(rest[0].kind == Kind::FrameSent);
    CHECK(reader.Pending() == 4);
    // The first five digits complete t61428005. The bell is an answer by itself and needs no
    // carriage return after it. F84 has bits 2 and 7 set, which are the two flag words checked
    // below.
    const auto frame = Read(reader, "28005\r\aF84\rV1013\r");
    REQUIRE(frame.size() == 4);
    CHECK(frame[0].kind == Kind::Frame);
    CHECK(frame[0].frame.data == Bytes{0x80, 0x05});
    CHECK(frame[1].kind == Kind::Refused);
    CHECK(frame[2].kind == Kind::Flags);
    CHECK(SlcanFlagWords(frame[2].flags) == "error warning, bus error");
    CHECK(frame[3].kind == Kind::Other);
    CHECK(reader.Pending() == 0);
}

TEST_CASE("lines no adapter sends are reported and never trusted")
{
    SlcanReader reader;
    // No carriage return comes, so there is no answer yet, and the reader keeps only a bounded
    // part of what arrived.
    const std::string endless(100000, 't');
    CHECK(Read(reader, endless).empty());
    CHECK(reader.Pending() == SlcanReader::kMostKept);  // memory stays bounded
    // The line's end brings a single report. Its length counts every character that arrived, not
    // just those kept.
    const auto longLine = Read(reader, "\r");
    REQUIRE(longLine.size() == 1);
    CHECK(longLine[0].kind == Kind::Garbled);
    CHECK(longLine[0].length == endless.size());
    CHECK(longLine[0].why == "a line of 100000 characters, longer than any answer");

    // The reader has recovered from the endless line. Three bad lines end with a carriage return.
    // The bell then cuts t614 short and gives two answers, the garbled line and the refusal
    // itself, which makes five.
    const auto garbled = Read(reader, "t61\rhello\r\x01\xFF\rt614\a");
    REQUIRE(garbled.size() == 5);
    for (int i = 0; i < 4; ++i) {
        CAPTURE(i);
        CHECK(garbled[i].kind == Kind::Garbled);
    }
    CHECK(garbled[3].why == "a line cut short by a refusal");
    CHECK(garbled[4].kind == Kind::Refused);
}

TEST_CASE("the log's words for the adapter's lines")
{
    // The same two-byte layout reads differently by identifier: on 0x614 the bytes 80 05 are told
    // as the value 5, while on 0x123 they are shown as plain hex.
    const struct {
        const char* line;
        const char* words;
    } cases[] = {
        {"S6\r", "어댑터: 비트레이트 500k"},
        {"O\r", "어댑터: 버스 열기"},
        {"\r", "어댑터: 받음"},
        {"\a", "어댑터: 거부 (BELL)"},
        {"z\r", "어댑터: 프레임 송신됨"},
        {"F00\r", "어댑터 상태: no flag set"},
        {"t61428005\r", "CAN 0x614, 2바이트: 값 5"},
        {"t12320102\r", "CAN 0x123, 2바이트: 01 02"},
        {"r6142\r", "CAN 0x614, 원격 요청 프레임 (명령 아님)"},
    };
    for (const auto& c : cases) {
        CAPTURE(std::string(c.line));
        CHECK(DescribeSlcanLine(c.line) == c.words);
    }
    // Only the start is compared, so the words that follow it may change freely.
    CHECK(DescribeSlcanLine("t61\r").starts_with("어댑터: 읽을 수 없는 줄"));
}

}  // namespace

namespace {

TEST_CASE("the port settings mark a port as a CAN adapter with the bus's bit rate")
{
    std::string problem;
    CanAdapterPorts adapters;
    // CAN12 has no COM12 line and is still accepted: the two kinds of setting are kept apart,
    // joined only by the port number.
    const PortMapping mapping =
        ParsePortSettings("COM3=/dev/ttyACM0\nCAN3=500k\nCAN12=1M\n", problem, &adapters);
    CHECK(problem.empty());
    CHECK(mapping.at(3) == "/dev/ttyACM0");
    CHECK(adapters == CanAdapterPorts{{3, CanBitRate::k500}, {12, CanBitRate::k1M}});
    // Writing out what was read gives the same settings back, below a heading line.
    CHECK(FormatPortSettings(mapping, problem, adapters) ==
          "# Morvane: the device of each COM port of the port list\nCOM3=/dev/ttyACM0\nCAN3=500k\nCAN12=1M\n");

    const struct {
        const char* text;
        const char* problem;
    } refused[] = {
        {"CAN3=300k\n", "line 1: a CAN adapter's bit rate is one of 10k, 20k, 50k, 100k, 125k, 250k, 500k, 800k, 1M"},
        {"CAN3=\n", "line 1: a CAN adapter's bit rate is one of 10k, 20k, 50k, 100k, 125k, 250k, 500k, 800k, 1M"},
        {"CAN13=500k\n", "line 1: COM13 is not a port of the list (COM1 to COM12)"},
        {"# ok\nCANx=500k\n", "line 2: not a CAN<n>=<bit rate> setting"},
        {"CAN3\n", "line 1: not a CAN<n>=<bit rate> setting"},
    };
    for (const auto& c : refused) {
        CAPTURE(std::string(c.text));
        adapters = {{1, CanBitRate::k10}};
        // One bad line refuses the whole text, so the mapping comes back empty.
        CHECK(ParsePortSettings(c.text, problem, &adapters).empty());
        CHECK(problem == c.problem);
    }
}

}  // namespace

#include "capture/traffic_encoder.h"

namespace {

TrafficEvent AdapterLine(TrafficKind kind, std::string_view line)
{
    TrafficEvent event;
    event.time = std::chrono::system_clock::time_point(std::chrono::microseconds(1797400000000000));
    event.kind = kind;
    event.route = CommandRoute::Can;
    event.peer.com = 3;
    event.peer.device = "/dev/ttyACM0";
    event.bytes.assign(line.begin(), line.end());
    event.length = event.bytes.size();
    // The command is worked out from the kind, route and bytes, so those must be set before this.
    event.command = CarriedBy(kind, event.route, event.bytes);  // as the adapter's link reads it
    return event;
}

TEST_CASE("a candump log holds the adapter's frames to and from field devices, and nothing else of its dialogue")
{
    // Of these eight lines three reach the log: the frame sent on 614 and the two data frames
    // received on it. The set-up line, the bare acknowledgement, the z, the frame of identifier
    // 123 and the remote request are left out.
    const std::vector<TrafficEvent> events{
        AdapterLine(TrafficKind::Sent, "S6\r"),          AdapterLine(TrafficKind::Received, "\r"),
        AdapterLine(TrafficKind::Sent, "t61428005\r"),   AdapterLine(TrafficKind::Received, "z\r"),
        AdapterLine(TrafficKind::Received, "t6141aa\r"), AdapterLine(TrafficKind::Received, "t61410A\r"),
        AdapterLine(TrafficKind::Received, "t12320102\r"), AdapterLine(TrafficKind::Received, "r6142\r"),
    };
    const auto encoder = MakeTrafficEncoder(TrafficFileFormat::Candump);
    std::string log;
    encoder->Begin(log);
    for (const TrafficEvent& event : events)
        encoder->Add(event, log);
    // The fixed time of 1797400000000000 microseconds becomes seconds with six decimals. T and R
    // tell sent from received, and the lower-case aa comes out as AA.
    CHECK(log == "(1797400000.000000) COM3 614#8005 T\n(1797400000.000000) COM3 614#AA R\n"
                 "(1797400000.000000) COM3 614#0A R\n");
}

}  // namespace
