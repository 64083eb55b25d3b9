// The traffic log's decoder: any bytes at all decode without harm, and every
// command a composer writes from settings taken from the input reads back
// into those settings.
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/gateway_commands.h"
#include "protocol/channel_commands.h"
#include "protocol/config_record.h"
#include "protocol/protocol_lines.h"
#include "fuzz/fuzz_check.h"
#include "protocol/command_meaning.h"
#include "base/codec.h"
#include "protocol/frames.h"

namespace {

// A frame's characters as the wire's bytes.
std::span<const std::uint8_t> BytesOfText(std::string_view text)
{
    // The span only borrows the characters, so the text must outlive it; a temporary string is
    // good only until the end of the full expression that made it.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

using Kind = CommandMeaning::Kind;
using Bytes = std::vector<std::uint8_t>;

// A composed row read back by the receiver it is composed for.
CommandMeaning ReadBack(const std::string& row)
{
    const std::vector<std::uint8_t> bytes = ParseCommandRow(row);
    // The first byte alone picks the receiver: "FC 02 03" is read as a gateway command, while a
    // row starting with 10 or 20, or an empty one, is read as an envelope command.
    const bool forTheGateway = !bytes.empty() && bytes[0] == 0xFC;
    return DecodeCommand(bytes, forTheGateway ? CommandRoute::Gateway : CommandRoute::Envelope);
}

// The input as settings: one byte at a time, zero once it runs out.
struct Settings {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    // Gives 0 to 255, never a negative, so a remainder taken from it is always in range. The
    // position stops at size, which keeps the subtraction in Rest from wrapping.
    int Next() { return at < size ? data[at++] : 0; }
    std::string Rest() { return std::string(reinterpret_cast<const char*>(data) + at, size - at); }
};

// Settings comes by value and starts at byte 0, so the first byte picks the case and the bytes
// after it fill in that command's settings.
void ComposedCommandsReadBack(Settings in)
{
    switch (in.Next() % 8) {
    case 0: {
        const int a = in.Next(), b = in.Next(), c = in.Next(), d = in.Next();
        const auto m = ReadBack(ComposeAddressCommand(std::to_string(a) + "." + std::to_string(b) + "." +
                                                      std::to_string(c) + "." + std::to_string(d)));
        FUZZ_CHECK(m.kind == Kind::GatewayAddress && m.values == (std::vector<int>{a, b, c, d}));
        break;
    }
    case 1: {
        const int rate = in.Next() % 7;
        char row[16];
        std::snprintf(row, sizeof row, "FC 02 %02X", rate);
        const auto m = ReadBack(row);
        FUZZ_CHECK(m.kind == Kind::GatewayCanRate && m.values == std::vector<int>{rate});
        break;
    }
    case 2: {
        const bool on = in.Next() & 1;
        const auto m = ReadBack(on ? "FC 03 FF" : "FC 03 00");
        FUZZ_CHECK(m.kind == Kind::GatewayLed && m.values == std::vector<int>{on ? 255 : 0});
        break;
    }
    case 3: {
        // Any sequence of the record's handlers, then the row of a category.
        ConfigRecord record{};
        // Up to seven rounds edit the same record without clearing it, so the row read back may
        // carry bytes left by other categories.
        const int steps = in.Next() % 8;
        for (int i = 0; i < steps; ++i) {
            const int category = in.Next() % 5;
            WriteConfigHeader(record, category);
            SetCanRateBits(record, in.Next() % 7);
            SetFrameFormatBit(record, in.Next() % 2);
            SetResponseKindBits(record, in.Next() % 3);
            // The text is 0 to 11 copies of one digit, so it can be empty or, like 99999999999,
            // too large for 32 bits.
            ApplyConfigValueText(record, category, std::string(static_cast<std::size_t>(in.Next() % 12), '0' + in.Next() % 10));
        }
        const int category = in.Next() % 5;
        // The last round may have left another category's header, so it is written again for the
        // category that is read back.
        WriteConfigHeader(record, category);
        const auto m = ReadBack(FormatConfigRecord(record, category));
        const Bytes address(record.begin() + 2, record.begin() + 6);
        switch (category) {
        case 0:
            // One byte holds three settings: 0x35 reads back as 5 from the low four bits, 1 from
            // bit 4 and 1 from the top three.
            FUZZ_CHECK(m.kind == Kind::ConfigCommunication &&
                       m.values == (std::vector<int>{record[2] & 0x0F, (record[2] >> 4) & 1, record[2] >> 5}));
            break;
        case 1: FUZZ_CHECK(m.kind == Kind::ConfigReceiveAddress && m.data == address); break;
        case 3: FUZZ_CHECK(m.kind == Kind::ConfigSendAddress && m.data == address); break;
        case 2: {
            // The count is reported as stored but at most four data bytes follow it: a count of 9
            // gives values {9} and four bytes.
            const std::size_t shown = record[2] <= 4 ? record[2] : 4;
            FUZZ_CHECK(m.kind == Kind::ConfigSendData && m.values == std::vector<int>{record[2]} &&
                       m.data == Bytes(record.begin() + 3, record.begin() + 3 + static_cast<long>(shown)));
            break;
        }
        default:
            // The period is stored high byte first: 0x01 0xF4 reads back as 500.
            FUZZ_CHECK(m.kind == Kind::ConfigSendPeriod && m.values == std::vector<int>{record[2] * 256 + record[3]});
        }
        break;
    }
    case 4: {
        const int mode = 1 + in.Next() % 7, baud = in.Next() % 10, count = in.Next();
        const auto m = ReadBack(ChannelCommand(ChannelByte(mode, baud), count));
        FUZZ_CHECK(m.kind == Kind::ChannelModeBaud && m.values == (std::vector<int>{mode, baud, count}));
        break;
    }
    case 5: {
        const int type = in.Next() % 4, value = in.Next();
        // The composer takes types from 0 and the decoder reports them from 1, so type 0 reads
        // back as 1.
        const auto m = ReadBack(DataTypeValueCommand(DataTypeCommand(type), value));
        FUZZ_CHECK(m.kind == Kind::ChannelDataType && m.values == (std::vector<int>{type + 1, value}));
        break;
    }
    case 6: {
        const int value = in.Next() % 11;
        const auto m = ReadBack(ValueCommand(value));
        FUZZ_CHECK(m.kind == Kind::ChannelValue && m.values == std::vector<int>{value});
        break;
    }
    default: {
        const bool send = in.Next() & 1;
        const Bytes protocol = SendProtocolBytes(in.Rest(), kPackingAscii);
        const auto lines = ProtocolLines(protocol, send ? kSendLineHeader : kReceiveLineHeader);
        Bytes joined;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const auto m = ReadBack(lines[k]);
            FUZZ_CHECK(m.kind == (send ? Kind::SendProtocolLine : Kind::ReceiveProtocolLine));
            // The line number in the header wraps after 16 lines, so the seventeenth line reads
            // back as 0 again.
            FUZZ_CHECK(m.values == std::vector<int>{static_cast<int>(k % 16)});
            joined.insert(joined.end(), m.data.begin(), m.data.end());
        }
        // Since the numbers repeat, the order rests on the list itself; joining the lines' data
        // must give every protocol byte once.
        FUZZ_CHECK(joined == protocol);
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Any bytes: as a command, a datagram and a serial frame's text.
    const Bytes bytes(data, data + size);
    const CommandMeaning toGateway = DecodeCommand(bytes, CommandRoute::Gateway);
    const CommandMeaning toDevice = DecodeCommand(bytes, CommandRoute::Envelope);
    FUZZ_CHECK(!toGateway.words.empty() && !toDevice.words.empty());
    // No command means something to both receivers.
    FUZZ_CHECK(toGateway.kind == Kind::Unknown || toDevice.kind == Kind::Unknown);
    FUZZ_CHECK(!DescribeWire(CommandRoute::Gateway, bytes).empty());
    FUZZ_CHECK(!DescribeWire(CommandRoute::Envelope, bytes).empty());
    FUZZ_CHECK(!DescribeWire(CommandRoute::Serial, bytes).empty());
    // Only the first 255 bytes go through the envelope round trip; a 300-byte input is cut here,
    // while the serial frame below takes all of it.
    const Bytes command(bytes.begin(), bytes.begin() + static_cast<long>(std::min<std::size_t>(size, 255)));
    FUZZ_CHECK(ReadCanEnvelope(BuildCanEnvelope(command)) == command);
    FUZZ_CHECK(DescribeWire(CommandRoute::Envelope, BuildCanEnvelope(command)).starts_with("CAN 0x614"));
    FUZZ_CHECK(DescribeWire(CommandRoute::Serial, BytesOfText(BuildSerialFrame(bytes))).starts_with("CAN 0x614"));

    // The same input is used again from its first byte, now as settings instead of wire bytes.
    ComposedCommandsReadBack(Settings{data, size});
    return 0;
}
