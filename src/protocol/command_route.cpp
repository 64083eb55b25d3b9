/*
 * Maps routes to names and back. RouteNamed compares against RouteName, so each spelling stands
 * once; a new route needs both a case and a place in the list.
 */
#include "protocol/command_route.h"

std::string_view RouteName(CommandRoute route)
{
    switch (route) {
    case CommandRoute::Gateway: return "gateway";
    case CommandRoute::Envelope: return "envelope";
    case CommandRoute::Serial: return "serial";
    case CommandRoute::Can: return "can";
    }
    return {};
}

std::optional<CommandRoute> RouteNamed(std::string_view name)
{
    for (CommandRoute route : {CommandRoute::Gateway, CommandRoute::Envelope, CommandRoute::Serial, CommandRoute::Can})
        if (RouteName(route) == name)
            return route;
    return std::nullopt;
}
