#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "protocol/command_route.h"

// What one unit on the wire carried: a gateway's own command, or a CAN frame
// (a field device's command, or another frame an adapter heard on its bus).
// It is read once, where the traffic event is made, and kept with the event
// beside its raw bytes: the log's words, the captures, the candump logs and
// the set recorder all read this one decoded form.
struct CarriedCommand {
    enum class Kind : std::uint8_t {
        None,         // no command: a refusal's text, an adapter's set-up or answer, bytes no reader takes
        Gateway,      // a gateway's own command: the datagram's payload, whole
        FieldDevice,  // a field device's command, in a data frame under its identifier (0x614)
        OtherFrame,   // another frame an adapter heard: another identifier, an extended or a remote frame
    };
    Kind kind = Kind::None;
    bool extended = false;
    bool remote = false;
    // Where the command's bytes are: within the unit's own bytes from
    // `offset` (a datagram's), or in `data` (a frame spelled in hex digits).
    bool inWire = false;
    std::uint8_t offset = 0;
    std::uint16_t count = 0;  // the bytes; a remote frame's length code
    std::uint32_t identifier = 0;
    std::array<std::uint8_t, 8> data{};

    bool operator==(const CarriedCommand&) const = default;
    bool IsCanFrame() const { return kind == Kind::FieldDevice || kind == Kind::OtherFrame; }
    // A classic CAN frame's data: 8 bytes at most (an envelope may carry more,
    // which no bus takes in one frame).
    bool IsClassicFrame() const { return IsCanFrame() && count <= data.size(); }
    // The command's or frame's bytes, `wire` being the unit's bytes as kept
    // (none where the kept bytes were cut before them); none for a remote frame.
    std::span<const std::uint8_t> Data(std::span<const std::uint8_t> wire) const
    {
        if (kind == Kind::None || remote)
            return {};
        if (!inWire)
            return {data.data(), count};
        if (std::size_t{offset} + count > wire.size())
            return {};
        return wire.subspan(offset, count);
    }
};

// The one reader of a route's wire bytes back into what they carried, for
// what the program sends and for what arrives from outside: a gateway
// datagram as its command, an envelope's and a serial frame's field-device
// command, a CAN adapter's frame line (its CR or BELL at the end) as the
// frame. Bytes that are none of these carry nothing (Kind::None).
CarriedCommand ReadCarriedCommand(CommandRoute route, std::span<const std::uint8_t> wire);

// The command's own bytes: a gateway's or a field device's; none for
// anything else (another device's frame is no command of ours).
inline std::span<const std::uint8_t> CommandBytes(const CarriedCommand& carried, std::span<const std::uint8_t> wire)
{
    if (carried.kind != CarriedCommand::Kind::Gateway && carried.kind != CarriedCommand::Kind::FieldDevice)
        return {};
    return carried.Data(wire);
}
