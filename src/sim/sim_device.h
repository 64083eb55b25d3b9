#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/command_meaning.h"

// What one simulated Tavik device holds: the last value of each setting its
// commands set, named as a command set names the settings it leaves open
// (address, can_rate, led, mode, baud, count, period, ...). Two commands that
// set one setting share its name ("value": 20 20 and 80); the later wins, as
// on the device. A protocol line keeps its bytes under its own name
// (send_line_3, receive_line_0), since each line is a setting of its own.
class SimDevice {
public:
    using Setting = std::pair<std::string, std::string>;

    // Takes the command's settings; a command that is Unknown changes nothing.
    void Take(const CommandMeaning& meaning);

    // In the order they were first set.
    const std::vector<Setting>& Settings() const { return m_settings; }
    const std::string* Find(std::string_view name) const;
    bool Empty() const { return m_settings.empty(); }
    // Sets one setting by its kept name.
    void Put(std::string_view name, std::string value);

private:
    std::vector<Setting> m_settings;
};

// The name a setting of this command is kept under: its set-file name, or
// the protocol line's own.
std::string KeptSettingName(const CommandMeaning& meaning, std::string_view settingName);
