#include "protocol/send_policy.h"

#include "protocol/frames.h"
#include "protocol/gateway_commands.h"
#include "protocol/slcan.h"
#include "protocol/tavik_protocol.h"
#include "base/hot_path.h"

namespace {

// The most times a command goes out: the window sends a gateway setting twice.
constexpr int kGatewaySettingCopies = 2;

}  // namespace

std::string RefusalText(const SendRefusal& refusal)
{
    return std::string(refusal.message) + " (" + refusal.reason + ")";
}

std::size_t MostCommandBytes(CommandRoute route)
{
    return IsSerialLineRoute(route) ? tavik::kSerialFrameMaxBytes : tavik::kDatagramCommandMaxBytes;
}

int CopiesOn(CommandRoute route, std::span<const std::uint8_t> command)
{
    if (route != CommandRoute::Gateway || IsAddressCommand(command))
        return 1;
    return kGatewaySettingCopies;
}

std::vector<std::uint8_t> WireBytes(CommandRoute route, std::span<const std::uint8_t> command)
{
    std::vector<std::uint8_t> bytes(command.begin(), command.end());
    switch (route) {
    case CommandRoute::Gateway: break;
    case CommandRoute::Envelope: return BuildCanEnvelope(bytes);
    case CommandRoute::Serial: {
        const std::string frame = BuildSerialFrame(bytes);
        return {frame.begin(), frame.end()};
    }
    case CommandRoute::Can: {
        const std::string frame = SlcanDataFrame(tavik::kFieldDeviceCanId, bytes);
        return {frame.begin(), frame.end()};
    }
    }
    return bytes;
}

std::vector<std::uint8_t> CommandOfWire(CommandRoute route, std::span<const std::uint8_t> wire)
{
    const std::string_view text(reinterpret_cast<const char*>(wire.data()), wire.size());
    switch (route) {
    case CommandRoute::Gateway: break;
    case CommandRoute::Envelope:
        if (const auto command = CanEnvelopeCommand(wire))
            return {command->begin(), command->end()};
        return {};
    case CommandRoute::Serial: return ReadSerialFrame(text).value_or(std::vector<std::uint8_t>{});
    case CommandRoute::Can: {
        std::string why;
        const std::optional<SlcanFrame> frame =
            text.ends_with(kSlcanEnd) ? ReadSlcanFrame(text.substr(0, text.size() - 1), why) : std::nullopt;
        return frame ? frame->data : std::vector<std::uint8_t>{};
    }
    }
    return {wire.begin(), wire.end()};
}

PlannedSend PlanSend(CommandRoute route, std::span<const std::uint8_t> command)
{
    if (const std::size_t most = MostCommandBytes(route); command.size() > most)
        return {std::nullopt,
                {kValueFaultMessage, std::to_string(command.size()) + " bytes, more than the " + std::to_string(most) +
                                         (route == CommandRoute::Serial ? " a serial frame carries"
                                          : route == CommandRoute::Can  ? " a CAN frame carries"
                                                                        : " a datagram command carries")}};
    if (route == CommandRoute::Gateway)
        if (const std::string_view fault = AddressCommandFault(command); !fault.empty())
            return {std::nullopt, {kBadAddressMessage, std::string(fault)}};
    return {SendPlan{route, WireBytes(route, command), CopiesOn(route, command)}, {}};
}

