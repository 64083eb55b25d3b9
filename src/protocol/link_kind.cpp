#include "protocol/link_kind.h"

#include <array>

#include "transport/hot_path.h"

namespace {

constexpr std::array<LinkKindRow, 3> kLinkKinds{{
    {LinkKind::Gateway, CommandRoute::Gateway, CommandRoute::Envelope, false, "a gateway"},
    {LinkKind::SerialPort, std::nullopt, CommandRoute::Serial, true, "a serial port"},
    {LinkKind::CanAdapter, std::nullopt, CommandRoute::Can, true, "a CAN adapter"},
}};

}  // namespace

MORVANE_HOT_PATH const LinkKindRow& LinkKindOf(LinkKind kind) { return kLinkKinds[static_cast<std::size_t>(kind)]; }

// The switch of LinkKindOf(CommandRoute) and the table say the same.
static_assert([] {
    for (const LinkKindRow& row : kLinkKinds)
        if (LinkKindOf(row.fieldDeviceRoute) != row.kind || (row.gatewayRoute && LinkKindOf(*row.gatewayRoute) != row.kind))
            return false;
    return true;
}());

MORVANE_HOT_PATH std::optional<CommandRoute> RouteOn(LinkKind kind, bool forTheGateway)
{
    const LinkKindRow& row = LinkKindOf(kind);
    return forTheGateway ? row.gatewayRoute : std::optional<CommandRoute>(row.fieldDeviceRoute);
}
