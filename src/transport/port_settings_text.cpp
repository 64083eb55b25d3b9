#include "transport/port_settings_text.h"

#include <charconv>

namespace {

bool IsControlCharacter(char c)
{
    const auto code = static_cast<unsigned char>(c);
    return code < 0x20 || code == 0x7F;
}

// "COM<n>" with n in the list's range, as a number that cannot wrap.
std::string PortNameProblem(std::string_view name, int& port)
{
    constexpr std::string_view kPrefix = "COM";
    if (name.substr(0, kPrefix.size()) != kPrefix)
        return "not a COM<n>=<device> setting";
    const std::string_view digits = name.substr(kPrefix.size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return "not a COM<n>=<device> setting";
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc() || end != digits.data() + digits.size() || port < kFirstMappedPort ||
        port > kLastMappedPort)
        return "COM" + std::string(digits) + " is not a port of the list (COM" + std::to_string(kFirstMappedPort) +
               " to COM" + std::to_string(kLastMappedPort) + ")";
    return {};
}

}  // namespace

std::string DevicePathProblem(std::string_view device)
{
    if (device.empty() || device.front() != '/')
        return "a device path starts with /";
    if (device.size() > kDevicePathMaxBytes)
        return "a device path has at most " + std::to_string(kDevicePathMaxBytes) + " bytes";
    for (char c : device)
        if (IsControlCharacter(c))
            return "a device path holds no control characters (line breaks, tabs, escapes)";
    return {};
}

PortMapping ParsePortSettings(std::string_view text, std::string& problem)
{
    problem.clear();
    PortMapping mapping;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);  // a file saved by a Windows editor
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t equals = line.find('=');
        int port = 0;
        std::string why = equals == std::string_view::npos ? "not a COM<n>=<device> setting"
                                                            : PortNameProblem(line.substr(0, equals), port);
        const std::string_view device = equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
        if (why.empty())
            why = DevicePathProblem(device);
        if (!why.empty()) {
            problem = "line " + std::to_string(number) + ": " + why;
            return {};
        }
        mapping[port] = std::string(device);
    }
    return mapping;
}

std::string FormatPortSettings(const PortMapping& mapping, std::string& problem)
{
    problem.clear();
    std::string text = "# Morvane: the device of each COM port of the port list\n";
    for (const auto& [port, device] : mapping) {
        int parsed = 0;
        std::string why = PortNameProblem("COM" + std::to_string(port), parsed);
        if (why.empty())
            why = DevicePathProblem(device);
        if (!why.empty()) {
            problem = "COM" + std::to_string(port) + ": " + why;
            return {};
        }
        text += "COM" + std::to_string(port) + "=" + device + "\n";
    }
    return text;
}
