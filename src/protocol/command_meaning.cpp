#include "protocol/command_meaning.h"

#include <cstdio>

#include "protocol/channel_commands.h"
#include "protocol/config_record.h"
#include "protocol/frames.h"
#include "protocol/gateway_commands.h"
#include "protocol/protocol_lines.h"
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
    return std::string(phrase::kOnTheBus) + identifier + std::to_string(command.size()) + std::string(phrase::kBytesThen) +
           Words(DecodeCommand(command, CommandRoute::Envelope));
}

// A field device's command, by its class byte.
CommandMeaning DecodeFieldDeviceCommand(std::span<const std::uint8_t> bytes)
{
    switch (bytes[0]) {
    case tavik::kConfigRecord: return DecodeConfigRecord(bytes);
    case tavik::kValueCommand: return DecodeChannelCommand(bytes);
    case tavik::kChannelCommand: {
        CommandMeaning meaning = DecodeChannelCommand(bytes);
        return meaning.kind != CommandMeaning::Kind::Unknown ? meaning : DecodeProtocolLine(bytes);
    }
    default: return {};
    }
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

std::string DescribeGatewayDatagram(std::span<const std::uint8_t> payload)
{
    return Words(DecodeCommand(payload, CommandRoute::Gateway));
}

std::string DescribeCanEnvelope(std::span<const std::uint8_t> payload)
{
    const std::optional<std::vector<std::uint8_t>> command = ReadCanEnvelope(payload);
    return command ? OnTheBus(*command) : std::string(kUnknownCommand);
}

std::string DescribeSerialFrame(std::string_view frame)
{
    const std::optional<std::vector<std::uint8_t>> command = ReadSerialFrame(frame);
    return command ? OnTheBus(*command) : std::string(kUnknownCommand);
}
