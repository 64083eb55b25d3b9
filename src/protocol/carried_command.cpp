/*
 * Turns a unit's wire bytes into a CarriedCommand, with one branch for each route. Gateway and
 * envelope units keep only a position within the caller's bytes, so the result must be read
 * together with those bytes. Serial and CAN units are spelled in text, so their decoded bytes are
 * copied into the result itself. Bytes that do not parse give a result whose kind is None.
 */
#include "protocol/carried_command.h"

#include <algorithm>
#include <cstdint>

#include "base/hot_path.h"
#include "protocol/frames.h"
#include "protocol/slcan.h"
#include "protocol/tavik_protocol.h"

namespace {

std::string_view AsText(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A field device's command spelled in a frame's hex digits, its bytes kept.
CarriedCommand FieldDeviceCommand(std::span<const std::uint8_t> bytes)
{
    CarriedCommand carried;
    carried.kind = CarriedCommand::Kind::FieldDevice;
    carried.identifier = tavik::kFieldDeviceCanId;
    carried.count = static_cast<std::uint16_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), carried.data.begin());
    return carried;
}

// An adapter's line: a frame letter first, its CR at the end.
CarriedCommand AdapterFrame(std::string_view line)
{
    CarriedCommand carried;
    // The CR is required: a line without it, such as one ended by BELL, carries nothing.
    if (line.empty() || line.back() != kSlcanEnd)
        return carried;
    line.remove_suffix(1);
    SlcanFrameHead head;
    // Null means the line was read. On a reason the kind is still None, as it is set only after
    // this check.
    if (ReadSlcanFrameInto(line, head, carried.data) != nullptr)
        return carried;
    carried.identifier = head.identifier;
    carried.extended = head.extended;
    carried.remote = head.remote;
    carried.count = head.count;
    // The number alone does not decide: an extended or remote frame with this identifier is
    // OtherFrame.
    const bool toFieldDevice = !head.extended && !head.remote && head.identifier == tavik::kFieldDeviceCanId;
    carried.kind = toFieldDevice ? CarriedCommand::Kind::FieldDevice : CarriedCommand::Kind::OtherFrame;
    return carried;
}

}  // namespace

MORVANE_HOT_PATH CarriedCommand ReadCarriedCommand(CommandRoute route, std::span<const std::uint8_t> wire)
{
    switch (route) {
    case CommandRoute::Gateway: {
        CarriedCommand carried;
        // The count has 16 bits, so a longer payload stays None rather than getting a wrapped
        // length.
        if (!wire.empty() && wire.size() <= UINT16_MAX) {
            carried.kind = CarriedCommand::Kind::Gateway;
            carried.inWire = true;
            carried.count = static_cast<std::uint16_t>(wire.size());
        }
        return carried;
    }
    case CommandRoute::Envelope: {
        // The command stays where it is, after the envelope's head.
        const auto inside = CanEnvelopeCommand(wire);
        if (!inside)
            return {};
        CarriedCommand carried;
        carried.kind = CarriedCommand::Kind::FieldDevice;
        carried.identifier = tavik::kFieldDeviceCanId;
        carried.inWire = true;
        // The command runs to the end of the unit: 20 bytes holding a command of 8 give offset 12.
        carried.offset = static_cast<std::uint8_t>(wire.size() - inside->size());
        carried.count = static_cast<std::uint16_t>(inside->size());
        return carried;
    }
    case CommandRoute::Serial: {
        std::array<std::uint8_t, tavik::kSerialFrameMaxBytes> bytes{};
        const auto count = ReadSerialFrameInto(AsText(wire), bytes);
        if (!count)
            return {};
        return FieldDeviceCommand({bytes.data(), *count});
    }
    case CommandRoute::Can: return AdapterFrame(AsText(wire));
    }
    return {};
}
