#include <doctest/doctest.h>

#include <optional>
#include <string>
#include <vector>

#include "protocol/carried_command.h"
#include "protocol/frames.h"

// What a unit on the wire carried, as the one reader of wire bytes reads it
// for every traffic event: the log, the captures and the set recorder read
// only this.

namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = CarriedCommand::Kind;

Bytes Text(std::string_view text) { return {text.begin(), text.end()}; }

struct Case {
    const char* what;
    CommandRoute route;
    Bytes wire;
    Kind kind;
    Bytes command;  // CommandBytes: the command's own bytes
    std::uint32_t identifier = 0;
    bool classic = true;
};

TEST_CASE("each route's wire bytes are read into the command or frame they carried")
{
    const Bytes rate{0xFC, 0x02, 0x05};
    const Bytes record{0x10, 0x40, 0x03, 0x01};
    Bytes long20(20, 0x21);
    long20[0] = 0x20;
    Bytes otherIdentifier = BuildCanEnvelope(record);
    otherIdentifier[3] = 0x15;
    Bytes badCount = BuildCanEnvelope(record);
    badCount[4] = 9;
    const Case cases[] = {
        {"a gateway's datagram", CommandRoute::Gateway, rate, Kind::Gateway, rate},
        {"an empty datagram", CommandRoute::Gateway, {}, Kind::None, {}},
        {"an envelope", CommandRoute::Envelope, BuildCanEnvelope(record), Kind::FieldDevice, record, 0x614},
        {"an envelope longer than a CAN frame", CommandRoute::Envelope, BuildCanEnvelope(long20), Kind::FieldDevice,
         long20, 0x614, false},
        {"an envelope for another identifier", CommandRoute::Envelope, otherIdentifier, Kind::None, {}},
        {"an envelope whose count disagrees", CommandRoute::Envelope, badCount, Kind::None, {}},
        {"a serial frame whose length disagrees with its count", CommandRoute::Serial, Text("$0000061441040301#"), Kind::None, {}},
        {"a serial frame as built", CommandRoute::Serial, Text(BuildSerialFrame(record)), Kind::FieldDevice, record,
         0x614},
        {"a serial frame in lower case", CommandRoute::Serial, Text("$000006144104a0301#"), Kind::None, {}},
        {"a serial frame for another identifier", CommandRoute::Serial, Text("$00000615410400301#"), Kind::None, {}},
        {"a device's text on the line", CommandRoute::Serial, Text("OK\r\n"), Kind::None, {}},
        {"an adapter's frame to a field device", CommandRoute::Can, Text("t61428005\r"), Kind::FieldDevice,
         {0x80, 0x05}, 0x614},
        {"one in lower-case digits", CommandRoute::Can, Text("t6141aa\r"), Kind::FieldDevice, {0xAA}, 0x614},
        {"one with a timestamp", CommandRoute::Can, Text("t6141AA1234\r"), Kind::FieldDevice, {0xAA}, 0x614},
        {"another device's frame", CommandRoute::Can, Text("t12320102\r"), Kind::OtherFrame, {}, 0x123},
        {"a remote request", CommandRoute::Can, Text("r6142\r"), Kind::OtherFrame, {}, 0x614},
        {"an extended frame", CommandRoute::Can, Text("T0000061410A\r"), Kind::OtherFrame, {}, 0x614},
        {"the adapter's set-up", CommandRoute::Can, Text("S6\r"), Kind::None, {}},
        {"its answer", CommandRoute::Can, Text("z\r"), Kind::None, {}},
        {"a frame without its CR", CommandRoute::Can, Text("t61428005"), Kind::None, {}},
        {"a frame cut short", CommandRoute::Can, Text("t61\r"), Kind::None, {}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        const CarriedCommand carried = ReadCarriedCommand(c.route, c.wire);
        CHECK(carried.kind == c.kind);
        const auto command = CommandBytes(carried, c.wire);
        CHECK(Bytes(command.begin(), command.end()) == c.command);
        if (carried.IsCanFrame()) {
            CHECK(carried.identifier == c.identifier);
            CHECK(carried.IsClassicFrame() == c.classic);
        }
    }
}

TEST_CASE("another device's frame keeps its bytes for the log, a remote request none")
{
    const Bytes other = Text("t12320102\r");
    const CarriedCommand carried = ReadCarriedCommand(CommandRoute::Can, other);
    const auto data = carried.Data(other);
    CHECK(Bytes(data.begin(), data.end()) == Bytes{0x01, 0x02});
    const Bytes remote = Text("r6142\r");
    const CarriedCommand request = ReadCarriedCommand(CommandRoute::Can, remote);
    CHECK(request.remote);
    CHECK(request.count == 2);
    CHECK(request.Data(remote).empty());
}

TEST_CASE("a command kept in the unit's bytes is none where the kept bytes were cut before it")
{
    const Bytes envelope = BuildCanEnvelope({0x10, 0x40, 0x03, 0x01});
    const CarriedCommand carried = ReadCarriedCommand(CommandRoute::Envelope, envelope);
    CHECK(carried.Data(std::span(envelope).first(6)).empty());
    CHECK(carried.Data(envelope).size() == 4);
}

}  // namespace
