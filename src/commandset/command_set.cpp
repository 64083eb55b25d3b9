#include "commandset/command_set.h"

#include <algorithm>
#include <optional>

#include "protocol/frames.h"
#include "protocol/slcan.h"
#include "protocol/tavik_protocol.h"

std::string StepMeaning(const CommandStep& step) { return DecodeCommand(step.bytes, step.route).words; }

namespace {

// The command a sent event carried and its route; nothing for any other event.
std::optional<CommandStep> StepOf(const TrafficEvent& event)
{
    if (event.kind != TrafficKind::Sent || event.bytes.size() != event.length || !event.route)
        return std::nullopt;
    // A serial frame cut short: the device did not get it whole.
    if (*event.route == CommandRoute::Serial && event.written != 0 && event.written < event.length)
        return std::nullopt;
    // A gateway's command, or a field device's in its frame; an adapter's set-up is no step.
    const bool carried = *event.route == CommandRoute::Gateway
                             ? event.command.kind == CarriedCommand::Kind::Gateway
                             : event.command.kind == CarriedCommand::Kind::FieldDevice;
    if (!carried)
        return std::nullopt;
    const std::span<const std::uint8_t> bytes = CommandBytes(event.command, event.bytes);
    CommandStep step;
    step.route = *event.route;
    step.bytes.assign(bytes.begin(), bytes.end());
    return step;
}

bool SamePeer(const TrafficEvent& a, const TrafficEvent& b)
{
    return a.peer.address == b.peer.address && a.peer.port == b.peer.port && a.peer.com == b.peer.com;
}

}  // namespace

std::vector<CommandStep> StepsFromEvents(std::span<const TrafficEvent> events)
{
    std::vector<CommandStep> steps;
    // Points at the last event that gave a step or was folded into one. Events without a step
    // leave it alone, so they do not part a command from its copy.
    const TrafficEvent* previous = nullptr;
    for (const TrafficEvent& event : events) {
        std::optional<CommandStep> step = StepOf(event);
        if (!step)
            continue;
        // The window's second copy: the same gateway setting to the same gateway at once.
        if (previous != nullptr && !steps.empty() && steps.back().route == step->route &&
            steps.back().bytes == step->bytes && SamePeer(*previous, event) &&
            steps.back().copies < CopiesOn(step->route, step->bytes)) {
            // The limit keeps deliberate repeats: where CopiesOn gives 2, four equal sends to one
            // peer become two steps, as the third finds the count full and starts a new one.
            ++steps.back().copies;
            previous = &event;
            continue;
        }
        // This count only serves the folding; the loop after it sets every step to its full number
        // of copies.
        step->copies = 1;
        steps.push_back(std::move(*step));
        previous = &event;
    }
    // A gateway setting the window sent once only (its copy failed) still goes twice when replayed.
    for (CommandStep& step : steps)
        step.copies = CopiesOn(step.route, step.bytes);
    return steps;
}

std::vector<std::string> OpenColumns(const CommandSet& set)
{
    // Columns stand in the order of first use and each appears once: open values a, b, a give a,
    // b. A set without open values gives an empty list.
    std::vector<std::string> columns;
    for (const CommandStep& step : set.steps)
        for (const OpenValue& open : step.open)
            if (std::find(columns.begin(), columns.end(), open.column) == columns.end())
                columns.push_back(open.column);
    return columns;
}
