/*
 * Turns command bytes into a kind, numeric values, raw data and Korean words. The Describe
 * functions take a datagram, a CAN envelope or a serial frame, unwrap it where needed and pass the
 * command to DecodeCommand, which picks a decoder by the first byte and the receiver. A decoder
 * that does not recognize the bytes returns an empty meaning, which ends up as the unknown-command
 * text. Names come from the window's item lists, so the words match what the user sees there.
 */
#include "log/command_meaning.h"

#include <algorithm>
#include <cstdio>

#include "commands/config_record.h"
#include "form/layout.h"
#include "protocol/tavik_protocol.h"
#include "protocol/frames.h"

namespace {

using C = ControlId;
using Kind = CommandMeaning::Kind;

// The item of a list by index, or the code as sent where the list has no such item.
std::string Item(ControlId list, int index, int code)
{
    // Index and code are separate because some codes do not start at 0. Mode 0 arrives as index -1
    // with code 0 and reads "코드 0", not "코드 -1".
    const auto items = ItemList(list);
    if (index >= 0 && static_cast<std::size_t>(index) < items.size())
        return std::string(items[static_cast<std::size_t>(index)]);
    return "코드 " + std::to_string(code);
}

std::string Item(ControlId list, int index) { return Item(list, index, index); }

// A baud code: the rate of the list's item, or the code where the list has none (no rate, so no "bps").
std::string Baud(int code)
{
    const auto items = ItemList(C::ChannelBaud);
    if (code >= 0 && static_cast<std::size_t>(code) < items.size())
        return std::string(items[static_cast<std::size_t>(code)]) + " bps";
    return "코드 " + std::to_string(code);
}

std::string Hex(std::span<const std::uint8_t> bytes, const char* separator = " ")
{
    std::string text;
    // Room for two hex digits and the terminating null.
    char digits[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        text += (i == 0 ? "" : separator);
        text += digits;
    }
    return text;
}

// Protocol bytes as the user typed them: printable ASCII as it is, any other byte as <HH>.
std::string Printable(std::span<const std::uint8_t> bytes)
{
    std::string text = "\"";
    char escaped[8];
    for (std::uint8_t b : bytes) {
        // The quote and "<" are escaped although printable, because they delimit the text and the
        // escapes: a typed "<" shows as <3C>.
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '<') {
            text.push_back(static_cast<char>(b));
        } else {
            std::snprintf(escaped, sizeof escaped, "<%02X>", b);
            text += escaped;
        }
    }
    return text + "\"";
}

CommandMeaning Make(Kind kind, std::vector<int> values, std::vector<std::uint8_t> data, std::string words)
{
    return CommandMeaning{kind, std::move(values), std::move(data), std::move(words)};
}

// Reads b[1] unchecked, so it relies on DecodeCommand to pass at least two bytes. In each test the
// size is compared before b[2] is read.
CommandMeaning DecodeGateway(std::span<const std::uint8_t> b)
{
    if (b[1] == tavik::kGatewayAddress && b.size() == tavik::kGatewayAddressLength) {
        const std::vector<int> address{b[2], b[3], b[4], b[5]};
        return Make(Kind::GatewayAddress, address, {},
                    "IP 설정: 게이트웨이 새 주소 " + std::to_string(b[2]) + "." + std::to_string(b[3]) + "." +
                        std::to_string(b[4]) + "." + std::to_string(b[5]));
    }
    // A rate with no item in the list leaves the command unknown, unlike the field device
    // decoders, which show the bare code.
    if (b[1] == tavik::kGatewayCanRate && b.size() == 3 && b[2] < ItemList(C::CanSpeed).size())
        return Make(Kind::GatewayCanRate, {b[2]}, {}, "CAN 설정: " + Item(C::CanSpeed, b[2]));
    if (b[1] == tavik::kGatewayLed && b.size() == 3 && (b[2] == tavik::kLedOff || b[2] == tavik::kLedOn))
        return Make(Kind::GatewayLed, {b[2]}, {}, "상태LED 설정: " + Item(C::Led, b[2] == tavik::kLedOff ? 0 : 1));
    return {};
}

CommandMeaning DecodeConfigRecord(std::span<const std::uint8_t> b)
{
    // The category's index in the window's list is its code's place.
    const auto& codes = tavik::kConfigCategoryCodes;
    // A code not in the table leaves the index at the table's size and the category name empty.
    const auto code = std::find(codes.begin(), codes.end(), b[1]);
    const int index = static_cast<int>(code - codes.begin());
    const std::string category = code == codes.end() ? std::string() : Item(C::ConfigCategory, index);
    if (index == kCategoryCommunication && b.size() == 3) {
        // One byte holds three fields: rate in bits 0 to 3, format in bit 4, reply in bits 5 to 7.
        // 0x55 gives rate 5 "500K", format 1 "2.0B" and reply 2 "응답모드".
        const int rate = b[2] & 0x0F;
        const int format = (b[2] >> 4) & 0x01;
        const int reply = b[2] >> 5;
        return Make(Kind::ConfigCommunication, {rate, format, reply}, {},
                    category + ": CAN " + Item(C::CanSpeed, rate) + ", " + Item(C::FrameFormat, format) + ", " +
                        Item(C::ResponseKind, reply - 2, reply));
    }
    if ((index == kCategoryReceiveAddress || index == kCategorySendAddress) && b.size() == 6) {
        const std::vector<std::uint8_t> address(b.begin() + 2, b.end());
        return Make(index == kCategoryReceiveAddress ? Kind::ConfigReceiveAddress : Kind::ConfigSendAddress, {}, address,
                    category + ": " + Hex(address, ""));
    }
    if (index == kCategorySendData && b.size() >= 3) {
        // The stated length may be larger than the data carried, which stops at
        // kConfigSendDataShown bytes. The size must match the capped count exactly, while the
        // values keep the stated length.
        const std::size_t shown = std::min<std::size_t>(b[2], tavik::kConfigSendDataShown);
        if (b.size() != 3 + shown)
            return {};
        const std::vector<std::uint8_t> data(b.begin() + 3, b.end());
        // The length as the window's value field takes it: two hex digits.
        return Make(Kind::ConfigSendData, {b[2]}, data,
                    category + ": 길이 " + Hex(b.subspan(2, 1)) + (data.empty() ? "" : ", 데이터 " + Hex(data)));
    }
    if (index == kCategorySendPeriod && b.size() == 4) {
        // The high byte comes first: 0x01 0xF4 is 500.
        const int period = b[2] * 256 + b[3];
        return Make(Kind::ConfigSendPeriod, {period}, {}, category + ": " + std::to_string(period));
    }
    return {};
}

CommandMeaning DecodeChannel(std::span<const std::uint8_t> b)
{
    if (b[1] == tavik::kChannelModeBaud && b.size() == 4) {
        // 0x45 splits into mode 4, "응답모드", and baud code 5, "115200 bps".
        const int mode = b[2] >> 4;
        const int baud = b[2] & 0x0F;
        return Make(Kind::ChannelModeBaud, {mode, baud, b[3]}, {},
                    "직렬통신 설정: " + Item(C::Mode, mode - 1, mode) + ", " + Baud(baud) + ", 개수 " +
                        std::to_string(b[3]));
    }
    if (b[1] == tavik::kChannelDataType && b.size() == 4)
        return Make(Kind::ChannelDataType, {b[2], b[3]}, {},
                    "데이터형 " + Item(C::DataType, b[2] - 1, b[2]) + ", 값 " + std::to_string(b[3]));
    // The high four bits tell a send line from a receive line and the low four are the line
    // number, 0 to 15. A line with no bytes after the first two is valid and is worded as empty.
    const bool sendLine = (b[1] & 0xF0) == tavik::kSendProtocolLine;
    if ((sendLine || (b[1] & 0xF0) == tavik::kReceiveProtocolLine) && b.size() <= 2 + tavik::kProtocolLineBytes) {
        const int line = b[1] & 0x0F;
        const std::vector<std::uint8_t> data(b.begin() + 2, b.end());
        return Make(sendLine ? Kind::SendProtocolLine : Kind::ReceiveProtocolLine, {line}, data,
                    std::string(sendLine ? "송신" : "수신") + " 프로토콜 " + std::to_string(line) + "번 줄: " +
                        (data.empty() ? "(바이트 없음)" : Printable(data)));
    }
    return {};
}

std::string Words(const CommandMeaning& meaning)
{
    return meaning.kind == Kind::Unknown ? std::string(kUnknownCommand) : meaning.words;
}

// A field device's command as the CAN bus carries it to the device.
std::string OnTheBus(const std::vector<std::uint8_t>& command)
{
    // Leaves room for seven hex digits of identifier; snprintf would cut a longer one short.
    char identifier[16];
    std::snprintf(identifier, sizeof identifier, "CAN 0x%X, ", static_cast<unsigned>(tavik::kFieldDeviceCanId));
    return identifier + std::to_string(command.size()) + "바이트: " +
           Words(DecodeCommand(command, CommandReceiver::FieldDevice));
}

}  // namespace

CommandMeaning DecodeCommand(std::span<const std::uint8_t> bytes, CommandReceiver receiver)
{
    CommandMeaning meaning;
    // The decoders read the second byte without a check of their own, so shorter input has to stop
    // here and stay unknown.
    if (bytes.size() >= 2) {
        const bool toGateway = receiver == CommandReceiver::Gateway;
        // A known first byte sent to the wrong receiver also stays unknown: a gateway command is
        // not decoded for a field device, nor the reverse.
        switch (bytes[0]) {
        case tavik::kGatewayCommand:
            if (toGateway)
                meaning = DecodeGateway(bytes);
            break;
        case tavik::kConfigRecord:
            if (!toGateway)
                meaning = DecodeConfigRecord(bytes);
            break;
        case tavik::kChannelCommand:
            if (!toGateway)
                meaning = DecodeChannel(bytes);
            break;
        case tavik::kValueCommand:
            if (!toGateway && bytes.size() == 2 && bytes[1] <= tavik::kValueMax)
                meaning = Make(Kind::ChannelValue, {bytes[1]}, {}, "값 " + std::to_string(bytes[1]));
            break;
        default: break;
        }
    }
    // Relies on a default CommandMeaning being of kind Unknown, and fills in its words so that
    // callers always have text to show.
    if (meaning.kind == Kind::Unknown)
        meaning.words = std::string(kUnknownCommand);
    return meaning;
}

std::string DescribeGatewayDatagram(std::span<const std::uint8_t> payload)
{
    return Words(DecodeCommand(payload, CommandReceiver::Gateway));
}

std::string DescribeCanEnvelope(std::span<const std::uint8_t> payload)
{
    // An envelope that yields no command gives the plain unknown text, without the CAN prefix; one
    // that yields an unrecognized command keeps the prefix and byte count.
    const std::optional<std::vector<std::uint8_t>> command = ReadCanEnvelope(payload);
    return command ? OnTheBus(*command) : std::string(kUnknownCommand);
}

std::string DescribeSerialFrame(std::string_view frame)
{
    // Once the frame is read, the wording is the same as for a CAN envelope, so one command reads
    // alike over either route.
    const std::optional<std::vector<std::uint8_t>> command = ReadSerialFrame(frame);
    return command ? OnTheBus(*command) : std::string(kUnknownCommand);
}
