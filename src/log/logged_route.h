#pragma once

#include "protocol/command_route.h"
#include "transport/traffic_observer.h"

// The route a command's datagram or frame has in the traffic log.
inline TrafficRoute TrafficRouteOf(CommandRoute route)
{
    switch (route) {
    case CommandRoute::Gateway: return TrafficRoute::Gateway;
    case CommandRoute::Envelope: return TrafficRoute::Envelope;
    case CommandRoute::Serial: return TrafficRoute::Serial;
    }
    return TrafficRoute::None;
}
