// The text transformations behind the command rows: the address parser, the
// configuration record, the channel commands, the protocol lines, the frames
// and the dialog-unit arithmetic of the layout.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "protocol/channel_commands.h"
#include "protocol/gateway_commands.h"
#include "protocol/config_record.h"
#include "protocol/protocol_lines.h"
#include "form/dialog_units.h"
#include "base/codec.h"
#include "protocol/frames.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// The first three parts count only once a dot closes them, so 192.168 gives C0 alone. After the
// third dot the fourth part runs to the end of the text or to a further dot. Numbers are written
// in hex without a range check: 256 becomes 100 and -1 becomes FFFFFFFF, which HasOverwideNumber
// then reports as too wide for a byte.
TEST_CASE("the new-address command from typed text")
{
    const struct {
        const char* name;
        std::string text;
        std::string row;
    } cases[] = {
        {"empty", "", "FC 01 "},
        {"no dot", "192", "FC 01 "},
        {"one dot", "192.", "FC 01 C0 "},
        {"part after last dot not taken", "192.168", "FC 01 C0 "},
        {"two parts", "192.168.0", "FC 01 C0 A8 "},
        {"empty fourth", "192.168.0.", "FC 01 C0 A8 00 00 "},
        {"typical", "192.168.0.10", "FC 01 C0 A8 00 0A "},
        {"fifth part ignored", "192.168.0.10.5", "FC 01 C0 A8 00 0A "},
        {"empty part", "192..0.1", "FC 01 C0 00 00 01 "},
        {"above 255", "10.0.0.256", "FC 01 0A 00 00 100 "},
        {"letters", "a.b.c.d", "FC 01 00 00 00 00 "},
        {"negative", "-1.0.0.1", "FC 01 FFFFFFFF 00 00 01 "},
        {"trailing letter", "1.2.3.4x", "FC 01 01 02 03 04 "},
        {"long part", "00000001.2.3.4", "FC 01 01 02 03 04 "},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        CHECK(ComposeAddressCommand(c.text) == c.row);
    }
}

// A CAN rate is sent as its list index, but the LED's index is translated: item 1 is sent as FF.
TEST_CASE("the gateway's CAN rate and LED commands from the lists' items")
{
    CHECK(GatewayAddressHead() == "FC 01");
    CHECK(GatewayCanRateCommand(6) == "FC 02 06");
    CHECK(GatewayCanRateCommand(0) == "FC 02 00");
    CHECK(GatewayLedCommand(0) == "FC 03 00");
    CHECK(GatewayLedCommand(1) == "FC 03 FF");
    CHECK(GatewayLedCommand(-1).empty());  // no item chosen: an empty row
}

// The category sets both the header and how the text is read. Send data takes its first two digits
// as a length and shows that many bytes, at most four: length 03 shows AA BB CC, and FF still
// shows four. A period keeps its low 16 bits, high byte first, so 1000 gives 03 E8 and 65537 gives
// 00 01.
TEST_CASE("the configuration record from a category and typed value")
{
    const struct {
        const char* name;
        int category;
        std::string value;
        // The two address categories add a low digit as its distance from '0' when it is not a hex
        // digit: in 1G, G is 0x47 - 0x30 = 0x17, and 0x10 + 0x17 = 0x27. Send data counts the same
        // G as 7 and gets 17.
        std::string row;
    } cases[] = {
        {"receive address", 1, "A1B2C3D4", "10 10 A1 B2 C3 D4 "},
        {"send address is 31", 3, "A1B2C3D4", "10 31 A1 B2 C3 D4 "},
        {"mixed case", 1, "abAB0000", "10 10 AB AB 00 00 "},
        {"short text reads zeros", 1, "A1B2", "10 10 A1 B2 00 00 "},
        {"single digit", 1, "A", "10 10 A0 00 00 00 "},
        {"raw low digit", 1, "1G", "10 10 27 00 00 00 "},
        {"raw low digit, send address", 3, "1G", "10 31 27 00 00 00 "},
        {"hex low digit, send data", 2, "1G", "10 20 17 00 00 00 00 "},
        {"high G counts 7", 1, "G1", "10 10 71 00 00 00 "},
        {"send data length 3", 2, "03AABBCCDD", "10 20 03 AA BB CC "},
        {"send data length 0", 2, "00AABBCCDD", "10 20 00 "},
        {"send data length FF", 2, "FFAABBCCDD", "10 20 FF AA BB CC DD "},
        {"period 1000", 4, "1000", "10 40 03 E8 "},
        {"period 65537", 4, "65537", "10 40 00 01 "},
        {"period -1", 4, "-1", "10 40 FF FF "},
        {"period letters", 4, "x12", "10 40 00 00 "},
        {"CAN settings show nothing", 5, "A1B2C3D4", ""},
        {"no category shows nothing", -1, "A1B2C3D4", ""},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        // A fresh zeroed record for each case, since the setters replace only their own part and
        // would keep what an earlier category left.
        ConfigRecord record{};
        WriteConfigHeader(record, c.category);
        ApplyConfigValueText(record, c.category, c.value);
        CHECK(FormatConfigRecord(record, c.category) == c.row);
    }
}

// The three settings share record[2]: the rate in the low four bits, the format in bit 4, the
// reply kind in the top three. Reply index 1 is stored as 3, so 0x60 + 0x10 + 0x06 gives 76.
TEST_CASE("communication bits replace only their own")
{
    ConfigRecord record{};
    WriteConfigHeader(record, kCategoryCommunication);
    SetCanRateBits(record, 6);       // 1M
    SetResponseKindBits(record, 1);  // automatic response
    SetFrameFormatBit(record, 1);    // 2.0B
    CHECK(FormatConfigRecord(record, kCategoryCommunication) == "10 00 76 ");
    SetCanRateBits(record, 3);
    SetFrameFormatBit(record, 0);
    // The reply bits 0x60 outlive the change of rate and format: 0x60 + 0x03.
    CHECK(record[2] == 0x63);
    SetResponseKindBits(record, 2);
    // Index 2 is stored as 4, and 4 shifted up five bits is 0x80; the rate 3 stays.
    CHECK(record[2] == 0x83);
    // A byte left by another category keeps the bits nobody set.
    record[2] = 0xA1;
    SetFrameFormatBit(record, 1);
    CHECK(record[2] == 0xB1);
}

TEST_CASE("channel commands")
{
    CHECK(ChannelByte(1, 5) == 0x15);
    // With no baud rate chosen, -1 is cut to its low four bits and gives F, without spilling into
    // the mode.
    CHECK(ChannelByte(0, -1) == 0x0F);
    CHECK(ChannelCommand(ChannelByte(7, 8), 0) == "20 00 78 00");
    CHECK(ChannelCommand(ChannelByte(4, 5), 5) == "20 00 45 05");
    // The count is not cut to a byte: 300 is 12C in hex, and the row then fails IsReadableRowText.
    CHECK(ChannelCommand(ChannelByte(4, 5), 300) == "20 00 45 12C");
    CHECK(ChannelCommand(ChannelByte(4, 5), -1) == "20 00 45 FFFFFFFF");
    // The type is sent as index plus one, so having none chosen, -1, gives 00.
    CHECK(DataTypeCommand(1) == "20 20 02 00");
    CHECK(DataTypeCommand(-1) == "20 20 00 00");
    // Only the last number of the row is replaced; the type 02 stays.
    CHECK(DataTypeValueCommand("20 20 02 00", 10) == "20 20 02 0A");
    CHECK(DataTypeValueCommand("", 3) == " 03");
    CHECK(ValueCommand(7) == "80 07");
    // Both ends of the range belong to it. The inner parentheses are needed because doctest cannot
    // take apart an && inside CHECK.
    CHECK((IsValueCommandInRange(0) && IsValueCommandInRange(10)));
    CHECK((!IsValueCommandInRange(11) && !IsValueCommandInRange(-1)));
}

// Packing 1 reads the text in pairs of hex digits, with blanks taking a place like any other
// character: "12 34" splits into 12, blank and 3, and a lone 4 that is dropped. Packings 0 and -1
// take the characters as they are.
TEST_CASE("protocol text as bytes, by packing")
{
    const struct {
        const char* name;
        std::string text;
        int packing;
        Bytes bytes;
    } cases[] = {
        {"ascii", "HELLO", 0, {0x48, 0x45, 0x4C, 0x4C, 0x4F}},
        {"no packing reads as ascii", "AB", -1, {0x41, 0x42}},
        {"hex", "A1A2", 1, {0xA1, 0xA2}},
        {"hex odd drops last", "ABC", 1, {0xAB}},
        {"hex blank is a zero digit", "12 34", 1, {0x12, 0x03}},
        {"empty", "", 1, {}},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        CHECK(SendProtocolBytes(c.text, c.packing) == c.bytes);
    }
}

// A line holds a header and up to six bytes. When the text fills its last line exactly, one more
// line with the header alone follows, as after ABCDEF.
TEST_CASE("protocol lines")
{
    auto lines = [](const std::string& text, std::uint8_t header) {
        return ProtocolLines(Bytes(text.begin(), text.end()), header);
    };
    CHECK(lines("HELLO", kSendLineHeader) == Lines{"20 10 48 45 4C 4C 4F "});
    CHECK(lines("ABCDEF", kSendLineHeader) == Lines{"20 10 41 42 43 44 45 46 ", "20 11 "});
    CHECK(lines("", kReceiveLineHeader) == Lines{"20 30 "});
    CHECK(lines(std::string(96, 'x'), kSendLineHeader).back() == "20 10 ");  // line 16 wraps to 10
}

TEST_CASE("receive text wrapping and its marked spans")
{
    CHECK(WrapReceiveText("AB") == "' 'AB'*'");
    CHECK(MarkedSpanCount(WrapReceiveText("AB")) == 3);
    CHECK(MarkedSpanCount(WrapReceiveText("")) == 1);
    // A quote mark inside the text changes the count from 3 to 2, so the count depends on the
    // content and not just on the wrapping.
    CHECK(MarkedSpanCount(WrapReceiveText("A'B")) == 2);
    // Wrapping is not repeatable: text that is already wrapped counts 1 and not 3 after a second
    // pass.
    CHECK(MarkedSpanCount(WrapReceiveText(WrapReceiveText("AB"))) == 1);
}

TEST_CASE("serial frames and CAN envelopes")
{
    CHECK(BuildSerialFrame({0x20, 0x00, 0x05, 0x00}) == "$00000614420000500#");
    CHECK(BuildSerialFrame({}) == "$000006140#");
    const Bytes ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The count is that of the bytes kept: of ten given, the first eight are framed and the count
    // digit is 8.
    CHECK(BuildSerialFrame(ten) == "$0000061480102030405060708#");
    // The same parts as the serial frame, but as plain bytes: four for the identifier, one for the
    // count, then the command, with no opening or closing sign.
    CHECK(BuildCanEnvelope({0x20, 0x00, 0x05, 0x00}) == Bytes{0, 0, 6, 0x14, 4, 0x20, 0, 5, 0});
    CHECK(BuildCanEnvelope({}) == Bytes{0, 0, 6, 0x14, 0});
}

TEST_CASE("dialog units")
{
    // Base units as the layout font gives them: (w / 26 + 1) / 2 and the height.
    const DialogBaseUnits base = DialogBaseUnits::FromFontMetrics(364, 14);
    // In whole numbers 364 / 26 is 14, and (14 + 1) / 2 is 7.
    CHECK(base.x == 7);
    CHECK(base.y == 14);
    // A horizontal unit is a quarter of the base width: 483 * 7 / 4. A vertical unit is an eighth
    // of the base height, so the next check is 410 * 14 / 8.
    CHECK(DialogXToPixels(483, base) == 845);  // 845.25
    CHECK(DialogYToPixels(410, base) == 718);  // 717.5 rounds up
    CHECK(DialogYToPixels(3, {6, 12}) == 5);   // 4.5 rounds up
    // Right and bottom come from their own unit positions, so neighbours meet.
    CHECK(DialogRectToPixels({7, 40, 84, 24}, {6, 13}) == Rect{11, 65, 137, 104});
}

}  // namespace
