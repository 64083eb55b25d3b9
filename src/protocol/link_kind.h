#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "protocol/command_route.h"

// How a device is reached: the kind of link its bytes go on (where), and
// from the same table the route that puts them on it (which bytes). Every
// sender, the window's connection choice and every target read through this
// one table; a new way to reach a device is a row here, a route and a link.
enum class LinkKind : std::uint8_t {
    Gateway,     // datagrams to a gateway's port 8000, for it or for the field device behind it
    SerialPort,  // ASCII frames to a field device wired to a serial port
    CanAdapter,  // CAN frames to the field devices behind a USB-CAN adapter (slcan) on a serial port
};

struct LinkKindRow {
    LinkKind kind;
    std::optional<CommandRoute> gatewayRoute;  // the gateway's own commands, where the link reaches a gateway
    CommandRoute fieldDeviceRoute;             // a field device's commands
    bool serialLine;                           // a serial port the program opens
    std::string_view words;                    // "a gateway": how messages name a target of the kind
};

// The table, in LinkKind's order. Kept in the header, so that the send path
// reads it where it is inlined.
inline constexpr std::array<LinkKindRow, 3> kLinkKinds{{
    {LinkKind::Gateway, CommandRoute::Gateway, CommandRoute::Envelope, false, "a gateway"},
    {LinkKind::SerialPort, std::nullopt, CommandRoute::Serial, true, "a serial port"},
    {LinkKind::CanAdapter, std::nullopt, CommandRoute::Can, true, "a CAN adapter"},
}};

constexpr const LinkKindRow& LinkKindOf(LinkKind kind) { return kLinkKinds[static_cast<std::size_t>(kind)]; }
// The kind of link a route's bytes go on (the table's rows read back).
constexpr LinkKind LinkKindOf(CommandRoute route)
{
    switch (route) {
    case CommandRoute::Gateway:
    case CommandRoute::Envelope: return LinkKind::Gateway;
    case CommandRoute::Serial: return LinkKind::SerialPort;
    case CommandRoute::Can: return LinkKind::CanAdapter;
    }
    return LinkKind::Gateway;
}
// The switch and the table say the same.
static_assert([] {
    for (const LinkKindRow& row : kLinkKinds)
        if (LinkKindOf(row.fieldDeviceRoute) != row.kind || (row.gatewayRoute && LinkKindOf(*row.gatewayRoute) != row.kind))
            return false;
    return true;
}());

// The route a command takes on the kind of link: the gateway's own, or a
// field device's. None where the link reaches no gateway.
constexpr std::optional<CommandRoute> RouteOn(LinkKind kind, bool forTheGateway)
{
    const LinkKindRow& row = LinkKindOf(kind);
    return forTheGateway ? row.gatewayRoute : std::optional<CommandRoute>(row.fieldDeviceRoute);
}
inline bool LinkCarries(LinkKind kind, CommandRoute route) { return LinkKindOf(route) == kind; }
