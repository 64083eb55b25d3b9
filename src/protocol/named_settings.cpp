#include "protocol/named_settings.h"

#include <algorithm>

namespace {

using Kind = CommandMeaning::Kind;

struct SettingCommand {
    Kind kind;
    SettingOwner owner;
    std::string_view head;  // the command's first bytes, as the manual names it
};

// In the order a run sends them: the gateway's address last, since the
// gateway answers at its new address from then on.
constexpr SettingCommand kCommands[]{
    {Kind::GatewayCanRate, SettingOwner::Gateway, "FC 02"},
    {Kind::GatewayLed, SettingOwner::Gateway, "FC 03"},
    {Kind::ConfigCommunication, SettingOwner::FieldDevice, "10 00"},
    {Kind::ConfigReceiveAddress, SettingOwner::FieldDevice, "10 10"},
    {Kind::ConfigSendData, SettingOwner::FieldDevice, "10 20"},
    {Kind::ConfigSendAddress, SettingOwner::FieldDevice, "10 31"},
    {Kind::ConfigSendPeriod, SettingOwner::FieldDevice, "10 40"},
    {Kind::ChannelModeBaud, SettingOwner::FieldDevice, "20 00"},
    {Kind::ChannelDataType, SettingOwner::FieldDevice, "20 20"},
    {Kind::ChannelValue, SettingOwner::FieldDevice, "80"},
    {Kind::GatewayAddress, SettingOwner::Gateway, "FC 01"},
};

constexpr std::string_view kGatewayWords = "Tavik-510";
constexpr std::string_view kFieldDeviceWords = "Tavik-520, 530, 540";

bool Carries(Kind kind, std::string_view name)
{
    const std::vector<std::string_view> names = SettingNames(kind);
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The command that carries the name among all the names given.
std::optional<Kind> CommandOf(std::string_view name, bool toGateway, const std::vector<std::string>& names)
{
    const auto named = [&](std::string_view other) { return std::find(names.begin(), names.end(), other) != names.end(); };
    if (name == "can_rate")
        return toGateway && !named("frame_format") && !named("reply_mode") ? Kind::GatewayCanRate
                                                                           : Kind::ConfigCommunication;
    if (name == "value")
        return named("data_type") ? Kind::ChannelDataType : Kind::ChannelValue;
    for (const SettingCommand& command : kCommands)
        if (Carries(command.kind, name))
            return command.kind;
    return std::nullopt;
}

const SettingCommand& Command(Kind kind)
{
    return *std::find_if(std::begin(kCommands), std::end(kCommands),
                         [kind](const SettingCommand& command) { return command.kind == kind; });
}

}  // namespace

SettingsPlan PlanSettings(bool toGateway, std::span<const SettingValueGiven> values, std::span<const std::string> open)
{
    std::vector<std::string> names;
    for (const SettingValueGiven& value : values)
        names.push_back(value.name);
    names.insert(names.end(), open.begin(), open.end());
    if (names.empty())
        return {{}, "no setting (NAME=VALUE; morvanectl show lists them)"};
    std::vector<std::pair<std::string, Kind>> placed;
    for (const std::string& name : names) {
        if (std::count(names.begin(), names.end(), name) > 1)
            return {{}, "setting " + name + " is given twice"};
        const std::optional<Kind> kind = CommandOf(name, toGateway, names);
        if (!kind)
            return {{}, "no setting is named \"" + name + "\" (morvanectl show lists them)"};
        if (Command(*kind).owner == SettingOwner::Gateway && !toGateway)
            return {{}, name + " is a setting of the gateway (" + std::string(kGatewayWords) +
                            "): give the gateway, by its address or host name, as the target"};
        placed.emplace_back(name, *kind);
    }
    SettingsPlan plan;
    for (const SettingCommand& command : kCommands) {
        SettingCommandPlan composed{command.kind, command.owner, {}, {}};
        for (const SettingValueGiven& value : values)
            if (std::find(placed.begin(), placed.end(), std::pair(value.name, command.kind)) != placed.end())
                composed.values.push_back(value);
        for (const std::string& name : open)
            if (std::find(placed.begin(), placed.end(), std::pair(name, command.kind)) != placed.end())
                composed.open.push_back(name);
        if (!composed.values.empty() || !composed.open.empty())
            plan.commands.push_back(std::move(composed));
    }
    return plan;
}

std::vector<SettingHelp> SettingsHelp()
{
    std::vector<SettingHelp> help;
    for (const SettingCommand& command : kCommands)
        for (std::string_view name : SettingNames(command.kind)) {
            // The two names two commands carry, told apart by what comes with them.
            std::string when;
            if (name != "can_rate" && name != "value")
                when.clear();
            else if (command.kind == Kind::GatewayCanRate)
                when = " (alone)";
            else if (command.kind == Kind::ConfigCommunication)
                when = " (with frame_format, reply_mode)";
            else if (command.kind == Kind::ChannelDataType)
                when = " (with data_type)";
            else if (command.kind == Kind::ChannelValue)
                when = " (alone)";
            help.push_back({std::string(name) + when,
                            std::string(command.owner == SettingOwner::Gateway ? kGatewayWords : kFieldDeviceWords),
                            std::string(command.head), SettingValuesText(command.kind, name)});
        }
    return help;
}
