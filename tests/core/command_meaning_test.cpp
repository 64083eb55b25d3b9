// Every command the window composes, read back by the traffic log's decoder
// into the settings that composed it, in the window's own words; and what it
// does not compose, read as unknown.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "protocol/gateway_commands.h"
#include "protocol/channel_commands.h"
#include "protocol/config_record.h"
#include "protocol/protocol_lines.h"
#include "protocol/command_meaning.h"
#include "base/codec.h"
#include "protocol/frames.h"

namespace {

// A frame's characters as the wire's bytes.
std::span<const std::uint8_t> BytesOfText(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

using Kind = CommandMeaning::Kind;
using Values = std::vector<int>;

// Builds a record in steps: header, communication bits, then the value text. An argument left at
// -1 skips its setter, so those bits stay zero; Record(0, "", 2) holds just CAN rate 2 and reads
// back as 2.0A with reply code 0.
ConfigRecord Record(int category, std::string_view valueText, int canRate = -1, int format = -1, int reply = -1)
{
    ConfigRecord record{};
    WriteConfigHeader(record, category);
    if (canRate >= 0)
        SetCanRateBits(record, canRate);
    if (format >= 0)
        SetFrameFormatBit(record, format);
    // This is the list's index, not the code in the byte: index 1 is stored as code 3, which is
    // why the first communication case passes 1 and expects 3.
    if (reply >= 0)
        SetResponseKindBits(record, reply);
    ApplyConfigValueText(record, category, valueText);
    return record;
}

// Writes two digits a byte with no blanks, so the decoded data can be compared with the table's
// compact text.
std::string UpperHex(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) {
        // The high half goes first: 0xA1 gives 'A' and then '1'.
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0F]);
    }
    return text;
}

// The text expected from both the envelope and the serial frame. The count is that of the
// command's own bytes, without identifier or framing: 80 07 gives "CAN 0x614, 2바이트: 값 7".
std::string OnTheWire(std::size_t count, const std::string& words)
{
    return "CAN 0x614, " + std::to_string(count) + "바이트: " + words;
}

TEST_CASE("every composed command reads back")
{
    const std::vector<std::string> send = ProtocolLines(SendProtocolBytes("HELLO WORLD!", 0), kSendLineHeader);
    const std::vector<std::string> receive =
        ProtocolLines(SendProtocolBytes(WrapReceiveText("AB"), 0), kReceiveLineHeader);
    const struct {
        const char* name;
        std::string row;  // as a composer wrote it
        Kind kind;
        Values values;
        std::string data;  // hex, no blanks
        std::string words;
    } cases[] = {
        {"new gateway address", ComposeAddressCommand("192.168.0.10"), Kind::GatewayAddress, {192, 168, 0, 10}, "",
         "IP 설정: 게이트웨이 새 주소 192.168.0.10"},
        {"CAN 1M, from the button", "FC 02 06", Kind::GatewayCanRate, {6}, "", "CAN 설정: 1M"},
        {"CAN 125K, from the list", "FC 02 03", Kind::GatewayCanRate, {3}, "", "CAN 설정: 125K"},
        {"LED 0", "FC 03 00", Kind::GatewayLed, {0}, "", "상태LED 설정: 0"},
        {"LED 0xFF", "FC 03 FF", Kind::GatewayLed, {255}, "", "상태LED 설정: 0xFF"},
        {"communication settings", FormatConfigRecord(Record(0, "", 6, 1, 1), 0), Kind::ConfigCommunication,
         {6, 1, 3}, "", "통신설정: CAN 1M, 2.0B, 자동응답"},
        {"communication settings before a reply mode is chosen", FormatConfigRecord(Record(0, "", 2), 0),
         Kind::ConfigCommunication, {2, 0, 0}, "", "통신설정: CAN 100K, 2.0A, 코드 0"},
        {"receive address", FormatConfigRecord(Record(1, "A1B2C3D4"), 1), Kind::ConfigReceiveAddress, {},
         "A1B2C3D4", "수신주소설정: A1B2C3D4"},
        {"send address", FormatConfigRecord(Record(3, "0102"), 3), Kind::ConfigSendAddress, {}, "01020000",
         "송신주소설정: 01020000"},
        {"send data, two bytes", FormatConfigRecord(Record(2, "02ABCD"), 2), Kind::ConfigSendData, {2}, "ABCD",
         "송신데이터설정: 길이 02, 데이터 AB CD"},
        {"send data, length above 4", FormatConfigRecord(Record(2, "0911223344"), 2), Kind::ConfigSendData, {9},
         "11223344", "송신데이터설정: 길이 09, 데이터 11 22 33 44"},
        {"send data, none", FormatConfigRecord(Record(2, "00"), 2), Kind::ConfigSendData, {0}, "",
         "송신데이터설정: 길이 00"},
        {"send period", FormatConfigRecord(Record(4, "1000"), 4), Kind::ConfigSendPeriod, {1000}, "",
         "송신주기설정: 1000"},
        {"mode and baud rate after the reset", ChannelCommand(ChannelByte(1, 5), 0), Kind::ChannelModeBaud,
         {1, 5, 0}, "", "직렬통신 설정: Gateway Mode 1, 115200 bps, 개수 0"},
        {"response mode with a count", ChannelCommand(ChannelByte(4, 9), 12), Kind::ChannelModeBaud, {4, 9, 12},
         "", "직렬통신 설정: 응답모드, 2,25M bps, 개수 12"},
        {"data type HEX", DataTypeCommand(1), Kind::ChannelDataType, {2, 0}, "", "데이터형 HEX, 값 0"},
        {"data type with its value", DataTypeValueCommand(DataTypeCommand(1), 5), Kind::ChannelDataType, {2, 5},
         "", "데이터형 HEX, 값 5"},
        {"value 7", ValueCommand(7), Kind::ChannelValue, {7}, "", "값 7"},
        {"send protocol, line 1", send[1], Kind::SendProtocolLine, {1}, "574F524C4421",
         "송신 프로토콜 1번 줄: \"WORLD!\""},
        {"send protocol, header alone", send[2], Kind::SendProtocolLine, {2}, "",
         "송신 프로토콜 2번 줄: (바이트 없음)"},
        {"receive protocol", receive[0], Kind::ReceiveProtocolLine, {0}, "272027414227",
         "수신 프로토콜 0번 줄: \"' 'AB'\""},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        const std::vector<std::uint8_t> bytes = ParseCommandRow(c.row);
        const bool forTheGateway = c.row.starts_with("FC");
        const CommandRoute receiver = forTheGateway ? CommandRoute::Gateway : CommandRoute::Envelope;
        const CommandMeaning meaning = DecodeCommand(bytes, receiver);
        CHECK(meaning.kind == c.kind);
        CHECK(meaning.values == c.values);
        CHECK(UpperHex(meaning.data) == c.data);
        CHECK(meaning.words == c.words);

        // Where it goes: the gateway's own datagram, or the field device
        // through the gateway's envelope and on a serial cable. At the other
        // receiver the same bytes mean nothing.
        const std::string atGateway = forTheGateway ? c.words : "알 수 없는 명령";
        const std::string atDevice = forTheGateway ? "알 수 없는 명령" : c.words;
        CHECK(DescribeWire(CommandRoute::Gateway, bytes) == atGateway);
        CHECK(DescribeWire(CommandRoute::Envelope, BuildCanEnvelope(bytes)) == OnTheWire(bytes.size(), atDevice));
        if (bytes.size() <= tavik::kSerialFrameMaxBytes)
            CHECK(DescribeWire(CommandRoute::Serial, BytesOfText(BuildSerialFrame(bytes))) == OnTheWire(bytes.size(), atDevice));
        CHECK(DecodeCommand(bytes, forTheGateway ? CommandRoute::Envelope : CommandRoute::Gateway).kind ==
              Kind::Unknown);
    }
}

// 0x1F splits into mode 1 and baud code 15. Code 15 is what ChannelByte writes when it is passed
// -1 for the baud rate, so the decoder has to put it into words.
TEST_CASE("a baud code the list does not have reads as a code, not a rate")
{
    CHECK(DecodeCommand(ParseCommandRow("20 00 1F 00"), CommandRoute::Envelope).words ==
          "직렬통신 설정: Gateway Mode 1, 코드 15, 개수 0");
}

TEST_CASE("frames and envelopes read back exactly as they are built")
{
    // The commands run from no bytes up to eight. The first one must come back as a command
    // without bytes, which is different from a failed read.
    const std::vector<std::vector<std::uint8_t>> commands{{}, {0x80, 0x07}, {0x20, 0x00, 0x15, 0x00},
                                                          {1, 2, 3, 4, 5, 6, 7, 8}};
    for (const auto& command : commands) {
        CHECK(ReadSerialFrame(BuildSerialFrame(command)) == command);
        CHECK(ReadCanEnvelope(BuildCanEnvelope(command)) == command);
    }
    // The first four bytes are the identifier, high byte first, so this one is 0x615 where 0x614
    // is wanted.
    const std::vector<std::uint8_t> otherIdentifier{0x00, 0x00, 0x06, 0x15, 0x01, 0x80};
    // The fifth byte announces two bytes but only one follows.
    const std::vector<std::uint8_t> countTooLarge{0x00, 0x00, 0x06, 0x14, 0x02, 0x80};
    CHECK_FALSE(ReadCanEnvelope(otherIdentifier));
    CHECK_FALSE(ReadCanEnvelope(countTooLarge));
    // Only the identifier is here; without the count byte it is not an envelope, not even one that
    // carries nothing.
    CHECK_FALSE(ReadCanEnvelope(std::vector<std::uint8_t>{0x00, 0x00, 0x06, 0x14}));
}

TEST_CASE("what no composer writes is unknown")
{
    const char* rows[] = {"",
                          "FC",
                          "FC 01 C0 A8 00",     // short address
                          "FC 02 07",           // CAN rate beyond the list
                          "FC 03 01",           // LED value neither 0 nor FF
                          "FC 04 00",           // unknown gateway command
                          "10 30 00 00 00 00",  // unknown category
                          "10 20 01 AA BB",     // send data longer than its length
                          "80 0B",              // value above 10
                          "20 10 01 02 03 04 05 06 07",  // protocol line of 7 bytes
                          "55 AA"};                      // another first byte
    for (const char* row : rows) {
        CAPTURE(row);
        // Both receivers are tried so that a row cannot pass just because it was sent to the wrong
        // one.
        for (CommandRoute receiver : {CommandRoute::Gateway, CommandRoute::Envelope}) {
            const CommandMeaning meaning = DecodeCommand(ParseCommandRow(row), receiver);
            CHECK(meaning.kind == Kind::Unknown);
            CHECK(meaning.words == "알 수 없는 명령");
        }
    }
}

TEST_CASE("frames that are not the program's own are unknown")
{
    const char* frames[] = {"$000006150#",                    // another identifier
                            "$000006142AB#",                  // count and length disagree
                            "$000006141AB",                   // no closing sign
                            "$000006141ab#",                  // lower-case digits
                            "$000006149000000000000000000#"};  // count 9
    for (const char* frame : frames) {
        CAPTURE(frame);
        CHECK(DescribeWire(CommandRoute::Serial, BytesOfText(frame)) == "알 수 없는 명령");
    }
}

}  // namespace
