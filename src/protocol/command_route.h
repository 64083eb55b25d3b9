#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Every way a command reaches a Tavik device. A new way to reach one is a
// new value here and a row in the send policy (protocol/send_policy.h).
// The header depends on nothing: the transport's traffic events name the
// route they went or came by with it.
enum class CommandRoute : std::uint8_t {
    Gateway,   // the gateway's own command, a datagram to its port 8000
    Envelope,  // a field device's command in a CAN frame envelope through the gateway
    Serial,    // a field device's command in an ASCII frame on a serial cable
    Can,       // a field device's command in a CAN frame through a USB-CAN adapter (slcan) on a serial line
};

// "gateway", "envelope", "serial", "can": the route's name in set files and messages.
std::string_view RouteName(CommandRoute route);
std::optional<CommandRoute> RouteNamed(std::string_view name);
// True for the routes that go as datagrams to a gateway.
inline bool IsDatagramRoute(CommandRoute route)
{
    return route == CommandRoute::Gateway || route == CommandRoute::Envelope;
}
// True for the routes that go on a serial line the program opens.
inline bool IsSerialLineRoute(CommandRoute route)
{
    return route == CommandRoute::Serial || route == CommandRoute::Can;
}
// True for the route whose commands the gateway itself takes; the others
// lead to a field device.
inline bool IsForTheGateway(CommandRoute route) { return route == CommandRoute::Gateway; }
