#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/carried_command.h"
#include "protocol/command_route.h"
#include "protocol/meaning_phrases.h"

// What a command's bytes will do to a device, read back into the settings
// that composed it, in the window's own words. Every command the window
// composes reads back; anything else is "알 수 없는 명령", with no guess.
struct CommandMeaning {
    enum class Kind {
        Unknown,
        GatewayAddress,       // values: the four address numbers
        GatewayCanRate,       // values: rate code (item index of the CAN list)
        GatewayLed,           // values: LED value (0 or 255)
        ConfigCommunication,  // values: CAN rate index, frame format, reply-mode code
        ConfigReceiveAddress, // data: the four address bytes
        ConfigSendData,       // values: length byte; data: the data bytes shown
        ConfigSendAddress,    // data: the four address bytes
        ConfigSendPeriod,     // values: the period, 0..65535
        ChannelModeBaud,      // values: mode number, baud index, count
        ChannelDataType,      // values: type code, value
        ChannelValue,         // values: the value
        SendProtocolLine,     // values: line number (mod 16); data: the protocol bytes
        ReceiveProtocolLine,  // values: line number (mod 16); data: the protocol bytes
    };

    Kind kind = Kind::Unknown;
    std::vector<int> values;
    std::vector<std::uint8_t> data;
    std::string words;
};

inline constexpr std::string_view kUnknownCommand = phrase::kUnknownCommand;

// Who a command goes to decides what it means, and the route says who: the
// gateway takes only its own commands (FC 01, 02, 03); a field device,
// reached through the CAN envelope or on a serial cable, takes only the
// configuration record (10), the serial-channel commands (20) and the value
// (80). The same bytes sent to the other are unknown there.
CommandMeaning DecodeCommand(std::span<const std::uint8_t> bytes, CommandRoute route);

// What a unit on the wire carried, in the traffic log's words: a gateway's
// command; a field device's command as the CAN bus carries it (identifier,
// count, command); another frame an adapter heard (identifier and bytes, or a
// remote request). The words of an unknown command for a unit that carried none.
// `wire` is the unit's bytes, where a gateway's command is.
std::string DescribeCarried(const CarriedCommand& carried, std::span<const std::uint8_t> wire);

// A route's wire bytes read (ReadCarriedCommand) and described: for what has
// no event, such as what morvane-sim is sent.
std::string DescribeWire(CommandRoute route, std::span<const std::uint8_t> wire);

// A line of a CAN adapter's dialogue (slcan), either way, as it went on the
// line with its CR or BELL: a frame (as DescribeCarried says it), the
// adapter's set-up, its answers and status flags.
std::string DescribeSlcanLine(std::string_view line);
