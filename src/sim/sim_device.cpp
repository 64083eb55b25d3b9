/*
 * Keeps a device's settings as pairs of name and value: Take looks up each setting name of the
 * command's kind and passes those that have a value to Put.
 */
#include "sim/sim_device.h"

#include "protocol/command_settings.h"

std::string KeptSettingName(const CommandMeaning& meaning, std::string_view settingName)
{
    using Kind = CommandMeaning::Kind;
    // The first value is the line's number: 3 in a SendProtocolLine gives send_line_3. Without
    // values the set-file name is kept.
    if ((meaning.kind == Kind::SendProtocolLine || meaning.kind == Kind::ReceiveProtocolLine) &&
        !meaning.values.empty())
        return (meaning.kind == Kind::SendProtocolLine ? "send_line_" : "receive_line_") +
               std::to_string(meaning.values[0]);
    return std::string(settingName);
}

void SimDevice::Take(const CommandMeaning& meaning)
{
    for (std::string_view name : SettingNames(meaning.kind))
        if (std::optional<std::string> value = SettingValue(meaning, name))
            Put(KeptSettingName(meaning, name), std::move(*value));
}

const std::string* SimDevice::Find(std::string_view name) const
{
    for (const Setting& setting : m_settings)
        if (setting.first == name)
            return &setting.second;
    return nullptr;
}

void SimDevice::Put(std::string_view name, std::string value)
{
    // Overwriting in place leaves a setting at the position where it was first set.
    for (Setting& setting : m_settings)
        if (setting.first == name) {
            setting.second = std::move(value);
            return;
        }
    m_settings.emplace_back(std::string(name), std::move(value));
}
