#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/command_meaning.h"

// The settings a command carries, by name, as a command set leaves them open
// for each device to fill: the gateway's new address, a field device's
// addresses, its mode, its speed, and so on. A value is text: a list setting
// takes the window's item ("응답모드", "1M") or the code as sent ("4"); a
// number setting a decimal; an address dotted decimal; bytes hex digits,
// blanks between bytes allowed ("0A0B0C0D", "0A 0B 0C 0D").
//
//   FC 01            address
//   FC 02            can_rate
//   FC 03            led
//   10 00 (통신설정)   can_rate, frame_format, reply_mode
//   10 10 / 10 31    receive_address / send_address (four bytes)
//   10 20            send_data (up to four bytes; the length becomes their count)
//   10 40            period (0 to 65535)
//   20 00            mode, baud, count (0 to 255)
//   20 20            data_type, value (0 to 255)
//   80               value (0 to 10)
//   20 1k / 20 3k    data (up to six bytes)

// The names of the settings a command of this kind carries, in the order above.
std::vector<std::string_view> SettingNames(CommandMeaning::Kind kind);

// A setting's value as a command set writes it: the list item where the list
// has one for the code, else the code; nothing for a name the command lacks.
std::optional<std::string> SettingValue(const CommandMeaning& meaning, std::string_view name);

struct SettingValueGiven {
    std::string name;
    std::string value;
};

struct ComposedCommand {
    std::vector<std::uint8_t> bytes;  // empty when refused
    std::string error;                // why, naming the setting and its value
};

// The command's bytes with the given settings replaced, composed as the
// window composes them. Refused (with the reason) when the bytes are no
// command of the device the route leads to, a name is no setting of the command, or a value
// is not one the setting takes.
ComposedCommand ComposeWithSettings(std::span<const std::uint8_t> bytes, CommandRoute route,
                                    std::span<const SettingValueGiven> values);
// The same from a command already read (DecodeCommand), for composing one
// command for many devices without reading it again each time.
ComposedCommand ComposeWithSettings(const CommandMeaning& decoded, std::span<const SettingValueGiven> values);

// A command of this kind composed from its settings alone: every one of them
// given, or named in `open` (a device list gives it later), when a value it
// takes stands in. Refused when a setting of the command is missing, is given
// twice or a value is not one it takes.
ComposedCommand ComposeFromSettings(CommandMeaning::Kind kind, std::span<const SettingValueGiven> values,
                                    std::span<const std::string> open);

// What a setting takes, in words: a list's items and codes, a number's range,
// an address, bytes in hex. Empty for a name the kind has not.
std::string SettingValuesText(CommandMeaning::Kind kind, std::string_view name);
