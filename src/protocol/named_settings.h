#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/command_meaning.h"
#include "protocol/command_settings.h"

// Settings by name, as `morvanectl set` takes them: which command carries
// each, and which device takes it. The gateway's own settings go to the
// gateway; a field device's to the field devices on its bus (in the CAN
// envelope through a gateway) or on its cable.
//
//   Tavik-510            can_rate (FC 02), led (FC 03), address (FC 01, sent last)
//   Tavik-520, 530, 540  can_rate + frame_format + reply_mode (10 00),
//                        receive_address (10 10), send_data (10 20),
//                        send_address (10 31), period (10 40),
//                        mode + baud + count (20 00), data_type + value (20 20),
//                        value (80)
//
// `can_rate` given to a gateway alone is the gateway's; with frame_format and
// reply_mode it is its field devices' communication record. `value` with
// data_type is the serial channel's; alone, the value command's.

enum class SettingOwner { Gateway, FieldDevice };

// One command to compose: its kind, the settings given for every device and
// those each device's list row gives.
struct SettingCommandPlan {
    CommandMeaning::Kind kind = CommandMeaning::Kind::Unknown;
    SettingOwner owner = SettingOwner::Gateway;
    std::vector<SettingValueGiven> values;
    std::vector<std::string> open;
};

struct SettingsPlan {
    std::vector<SettingCommandPlan> commands;  // in the order they are sent
    std::string error;                         // why the names make no commands, when commands is empty
};

// The commands the named settings make, for gateways (`toGateway`) or for
// field devices reached directly (a serial cable, a CAN adapter).
SettingsPlan PlanSettings(bool toGateway, std::span<const SettingValueGiven> values, std::span<const std::string> open);

// Every setting's name, the device that takes it, its command and its values, for `morvanectl show`.
struct SettingHelp {
    std::string name;
    std::string device;
    std::string command;
    std::string values;
};
std::vector<SettingHelp> SettingsHelp();
