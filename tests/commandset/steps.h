#pragma once

#include <vector>

#include "commandset/command_set.h"
#include "base/codec.h"

// A step as the window records it: its route, its command row's bytes, the
// window's copies, the settings it leaves open.
inline CommandStep Step(CommandRoute route, const char* bytes, std::vector<OpenValue> open = {})
{
    CommandStep step;
    step.route = route;
    step.bytes = ParseCommandRow(bytes);
    step.copies = CopiesOn(route, step.bytes);
    step.open = std::move(open);
    return step;
}
