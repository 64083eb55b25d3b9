#include "protocol/link_kind.h"

#include <array>

namespace {

constexpr std::array<LinkKindRow, 3> kLinkKinds{{
    {LinkKind::Gateway, CommandRoute::Gateway, CommandRoute::Envelope, false, "a gateway"},
    {LinkKind::SerialPort, std::nullopt, CommandRoute::Serial, true, "a serial port"},
    {LinkKind::CanAdapter, std::nullopt, CommandRoute::Can, true, "a CAN adapter"},
}};

}  // namespace

const LinkKindRow& LinkKindOf(LinkKind kind) { return kLinkKinds[static_cast<std::size_t>(kind)]; }

LinkKind LinkKindOf(CommandRoute route)
{
    for (const LinkKindRow& row : kLinkKinds)
        if (row.gatewayRoute == route || row.fieldDeviceRoute == route)
            return row.kind;
    return LinkKind::Gateway;
}

std::optional<CommandRoute> RouteOn(LinkKind kind, bool forTheGateway)
{
    const LinkKindRow& row = LinkKindOf(kind);
    return forTheGateway ? row.gatewayRoute : std::optional<CommandRoute>(row.fieldDeviceRoute);
}
