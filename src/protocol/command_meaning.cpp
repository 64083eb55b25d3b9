/*
 * Puts commands and wire units into words. DecodeCommand picks a decoder by route and class byte;
 * DescribeCarried builds the log's text around it for a unit already read, and DescribeWire reads
 * the unit first. CAN lines take their own path through DescribeSlcanLine, which tries the
 * adapter's fixed words, then a frame, then the status reader, and hands a frame to
 * DescribeCarried. Nothing here keeps state between calls.
 */
#include "protocol/command_meaning.h"

#include <cstdio>

#include "protocol/carried_command.h"
#include "protocol/channel_commands.h"
#include "protocol/config_record.h"
#include "protocol/frames.h"
#include "protocol/gateway_commands.h"
#include "protocol/protocol_lines.h"
#include "protocol/slcan.h"
#include "protocol/tavik_protocol.h"

namespace {

std::string Words(const CommandMeaning& meaning)
{
    return meaning.kind == CommandMeaning::Kind::Unknown ? std::string(kUnknownCommand) : meaning.words;
}

// A field device's command as the CAN bus carries it to the device.
std::string OnTheBus(const std::vector<std::uint8_t>& command)
{
    char identifier[16];
    std::snprintf(identifier, sizeof identifier, "%X, ", static_cast<unsigned>(tavik::kFieldDeviceCanId));
    // Envelope stands for any way to a field device here, as DecodeCommand asks only whether the
    // route is the gateway's.
    return std::string(phrase::kOnTheBus) + identifier + std::to_string(command.size()) + std::string(phrase::kBytesThen) +
           Words(DecodeCommand(command, CommandRoute::Envelope));
}

// A field device's command, by its class byte.
CommandMeaning DecodeFieldDeviceCommand(std::span<const std::uint8_t> bytes)
{
    // Needs at least one byte; DecodeCommand calls it only with two or more.
    switch (bytes[0]) {
    case tavik::kConfigRecord: return DecodeConfigRecord(bytes);
    case tavik::kValueCommand: return DecodeChannelCommand(bytes);
    case tavik::kChannelCommand: {
        // Channel settings and protocol lines share this class byte, so the second decoder is
        // asked only when the first does not know the bytes.
        CommandMeaning meaning = DecodeChannelCommand(bytes);
        return meaning.kind != CommandMeaning::Kind::Unknown ? meaning : DecodeProtocolLine(bytes);
    }
    default: return {};
    }
}

std::string HexText(std::span<const std::uint8_t> bytes)
{
    std::string text;
    char digits[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        text += (text.empty() ? "" : " ") + std::string(digits);
    }
    return text;
}

}  // namespace

CommandMeaning DecodeCommand(std::span<const std::uint8_t> bytes, CommandRoute route)
{
    CommandMeaning meaning;
    if (bytes.size() >= 2)
        meaning = IsForTheGateway(route) ? DecodeGatewayCommand(bytes) : DecodeFieldDeviceCommand(bytes);
    if (meaning.kind == CommandMeaning::Kind::Unknown)
        meaning.words = std::string(kUnknownCommand);
    return meaning;
}

std::string DescribeCarried(const CarriedCommand& carried, std::span<const std::uint8_t> wire)
{
    char identifier[16];
    switch (carried.kind) {
    case CarriedCommand::Kind::Gateway: return Words(DecodeCommand(wire, CommandRoute::Gateway));
    case CarriedCommand::Kind::FieldDevice: {
        // For a command kept in the wire bytes, Data is empty when those were cut before its end;
        // the text then tells of 0 bytes and an unknown command.
        const auto data = carried.Data(wire);
        return OnTheBus({data.begin(), data.end()});
    }
    case CarriedCommand::Kind::OtherFrame:
        std::snprintf(identifier, sizeof identifier, "%X", static_cast<unsigned>(carried.identifier));
        if (carried.remote)
            return std::string(phrase::kOnTheBus) + identifier + std::string(phrase::kRemoteRequest);
        // Another device's frame on the bus: its bytes, no meaning.
        return std::string(phrase::kOnTheBus) + identifier + ", " + std::to_string(carried.count) +
               std::string(phrase::kBytesThen) + HexText(carried.Data(wire));
    case CarriedCommand::Kind::None: break;
    }
    return std::string(kUnknownCommand);
}

std::string DescribeWire(CommandRoute route, std::span<const std::uint8_t> wire)
{
    // An adapter's line may be no frame at all, and its set-up and answers would come out of
    // ReadCarriedCommand as nothing.
    if (route == CommandRoute::Can)
        return DescribeSlcanLine({reinterpret_cast<const char*>(wire.data()), wire.size()});
    return DescribeCarried(ReadCarriedCommand(route, wire), wire);
}

std::string DescribeSlcanLine(std::string_view line)
{
    if (line == std::string_view(&kSlcanBell, 1))
        return "어댑터: 거부 (BELL)";
    if (line.ends_with(kSlcanEnd))
        line.remove_suffix(1);
    // Tested after the CR is taken off, so that a CR alone is caught here.
    if (line.empty())
        return "어댑터: 받음";
    if (line == "z" || line == "Z")
        return "어댑터: 프레임 송신됨";
    if (line == "C")
        return "어댑터: 버스 닫기";
    if (line == "O")
        return "어댑터: 버스 열기";
    if (line == "F")
        return "어댑터: 상태 묻기";
    // "S6" names rate code 6. A digit above the last code leaves the loop without a match and goes
    // on to the readers below.
    if (line.size() == 2 && line[0] == 'S')
        for (int code = 0; code <= static_cast<int>(CanBitRate::k1M); ++code)
            if (line[1] == '0' + code)
                return "어댑터: 비트레이트 " + std::string(CanBitRateName(static_cast<CanBitRate>(code)));
    // A frame, as every event's frame is read: by the one reader of the wire.
    const std::string withEnd = std::string(line) + kSlcanEnd;
    // The frame reader refuses a line without its CR, so the CR taken off above is put back. The
    // view points into withEnd, which must outlive it.
    const std::span<const std::uint8_t> wire(reinterpret_cast<const std::uint8_t*>(withEnd.data()), withEnd.size());
    if (const CarriedCommand carried = ReadCarriedCommand(CommandRoute::Can, wire); carried.IsCanFrame())
        return DescribeCarried(carried, wire);
    std::vector<SlcanAnswer> answers;
    SlcanReader reader;
    reader.Feed(wire, answers);
    // back() needs an answer in the list, so this rests on Feed giving at least one for a line
    // closed by its CR.
    const SlcanAnswer& answer = answers.back();
    switch (answer.kind) {
    case SlcanAnswer::Kind::Flags: return "어댑터 상태: " + SlcanFlagWords(answer.flags);
    case SlcanAnswer::Kind::Other: return "어댑터: " + std::string(line);
    default: return "어댑터: 읽을 수 없는 줄 (" + answer.why + ")";
    }
}
