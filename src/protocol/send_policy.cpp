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
    // Only gateway settings are repeated; a new address goes once, although it takes the same
    // route.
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

PlannedSend PlanSend(CommandRoute route, std::span<const std::uint8_t> command)
{
    // This has to come before WireBytes: the serial and CAN frame builders keep just the first
    // eight bytes, and nine would go out as another command.
    if (const std::size_t most = MostCommandBytes(route); command.size() > most)
        return {std::nullopt,
                {kValueFaultMessage, std::to_string(command.size()) + " bytes, more than the " + std::to_string(most) +
                                         (route == CommandRoute::Serial ? " a serial frame carries"
                                          : route == CommandRoute::Can  ? " a CAN frame carries"
                                                                        : " a datagram command carries")}};
    // The route matters here because AddressCommandFault looks at the second byte alone. A field
    // device's command with 01 there could otherwise be refused as a bad address.
    if (route == CommandRoute::Gateway)
        if (const std::string_view fault = AddressCommandFault(command); !fault.empty())
            return {std::nullopt, {kBadAddressMessage, std::string(fault)}};
    return {SendPlan{route, WireBytes(route, command), CopiesOn(route, command)}, {}};
}

