// Sets recorded from the traffic log, compared, shown and reported.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "commandset/apply_report.h"
#include "commandset/command_set.h"
#include "commandset/set_diff.h"
#include "protocol/frames.h"
#include "base/codec.h"
#include "steps.h"

namespace {

// The length is taken before the bytes are moved away, since a moved-from vector no longer holds
// them, and the command is read from the event's own copy. A test wanting a cut event changes
// length or written afterwards.
TrafficEvent Event(TrafficKind kind, std::optional<CommandRoute> route, std::vector<std::uint8_t> bytes, std::uint32_t peer = 0xC0A80008)
{
    TrafficEvent event;
    event.kind = kind;
    event.route = route;
    event.peer.address = peer;
    event.peer.port = 8000;
    event.length = bytes.size();
    event.bytes = std::move(bytes);
    event.command = CarriedBy(kind, route, event.bytes);  // as the link that made it reads it
    return event;
}

std::vector<std::uint8_t> Text(std::string_view text) { return {text.begin(), text.end()}; }

TEST_CASE("the sends of a session become steps; the window's second copy, refusals and arrivals do not")
{
    const auto canRate = ParseCommandRow("FC 02 06");
    const auto mode = ParseCommandRow("20 00 45 05");
    const std::vector<TrafficEvent> events{
        Event(TrafficKind::Sent, CommandRoute::Gateway, canRate),
        Event(TrafficKind::Sent, CommandRoute::Gateway, canRate),  // the window's copy
        Event(TrafficKind::Received, CommandRoute::Gateway, Text("ok")),
        Event(TrafficKind::Refused, CommandRoute::Gateway, Text("FC 01 C0 A8 00 00 ")),
        Event(TrafficKind::Failed, CommandRoute::Envelope, BuildCanEnvelope(mode)),
        Event(TrafficKind::Sent, CommandRoute::Gateway, canRate),  // pressed again: a step of its own
        Event(TrafficKind::Sent, CommandRoute::Gateway, canRate),
        Event(TrafficKind::Sent, CommandRoute::Envelope, BuildCanEnvelope(mode)),
        Event(TrafficKind::Sent, CommandRoute::Serial, Text(BuildSerialFrame(ParseCommandRow("80 05")))),
        Event(TrafficKind::Sent, CommandRoute::Envelope, {0x00, 0x00, 0x06}),  // no envelope: not ours
    };
    const std::vector<CommandStep> steps = StepsFromEvents(events);
    // Ten events, four steps in the order of the log. The first two make one step of two copies;
    // the arrival, the refusal and the failure give none; the next pair is a step again; then come
    // the envelope and the serial frame, and the last event is dropped. Required, since the lines
    // below index the steps.
    REQUIRE(steps.size() == 4);
    CHECK(steps[0].route == CommandRoute::Gateway);
    CHECK(steps[0].copies == 2);
    CHECK(steps[1].bytes == canRate);
    CHECK(steps[2].route == CommandRoute::Envelope);
    // The command taken out of its envelope, not the bytes of the datagram.
    CHECK(steps[2].bytes == mode);
    CHECK(steps[2].copies == 1);
    CHECK(steps[3].route == CommandRoute::Serial);
    CHECK(steps[3].bytes == ParseCommandRow("80 05"));

    // A frame the bound cut short, and bytes the log cut, are no steps.
    TrafficEvent cutFrame = Event(TrafficKind::Sent, CommandRoute::Serial, Text("$00000614280#"));
    // Fewer than the frame's 13 characters, so the device never got a whole command.
    cutFrame.written = 5;
    TrafficEvent cutBytes = Event(TrafficKind::Sent, CommandRoute::Gateway, canRate);
    // 600 bytes went out and the log kept three, so the full command is not known.
    cutBytes.length = 600;
    CHECK(StepsFromEvents(std::vector{cutFrame, cutBytes}).empty());
}

TEST_CASE("two sets compared setting by setting, in the window's words")
{
    const CommandSet first{{Step(CommandRoute::Envelope, "20 00 45 05"), Step(CommandRoute::Envelope, "10 40 00 64"),
                            Step(CommandRoute::Gateway, "FC 02 06"), Step(CommandRoute::Envelope, "80 01")}};
    const CommandSet second{{Step(CommandRoute::Envelope, "20 00 55 05", {{"count", "count"}}),
                             Step(CommandRoute::Envelope, "20 20 01 00"), Step(CommandRoute::Serial, "FC 02 06")}};
    // Steps are paired by position, not by likeness. Step 2 holds different commands, so both are
    // shown whole, 00 64 being 100. In step 1 the count is 5 on either side and still differs,
    // because the second set leaves it open. Step 4 has no partner.
    CHECK(DiffCommandSets(first, second) ==
          std::vector<std::string>{
              "step 1 (직렬통신 설정): mode: 응답모드 → 연속동작모드",
              "step 1 (직렬통신 설정): count: 5 → (open: count)",
              "step 2: 송신주기설정: 100 (10 40 00 64) → 데이터형 ASCII, 값 0 (20 20 01 00)",
              "step 3: route: gateway → serial",
              "step 4: only in the first: 값 1",
          });
    CHECK(DiffCommandSets(first, first).empty());
    // The index counts from 0 and the number shown from 1. The recorded count stays in the meaning
    // although the column will replace it.
    CHECK(ShowStep(0, second.steps[0]) == "1\tenvelope\t20 00 55 05\tx1\t직렬통신 설정: 연속동작모드, 115200 bps, 개수 5\t"
                                          "count = (count)");
}

TEST_CASE("a report row keeps its columns whatever a value holds")
{
    // Only the name with a comma is quoted; a space needs no quotes.
    CHECK(ReportHeader(std::vector<std::string>{"new address", "a,b"}) == "target,new address,\"a,b\",result,evidence,time,reason\r\n");
    const auto time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1765894265123));
    // A spreadsheet would run a cell starting with = as a formula, so an apostrophe goes before
    // it. A quote inside a value is doubled and the value quoted. The time is written in UTC and
    // keeps its milliseconds, .123.
    CHECK(ReportRow("gw", std::vector<std::string>{"=cmd()", "x\"y"}, "failed", "none", time, "step 1: no route, sorry") ==
          "gw,'=cmd(),\"x\"\"y\",failed,none,2025-12-16T14:11:05.123Z,\"step 1: no route, sorry\"\r\n");
}

}  // namespace
