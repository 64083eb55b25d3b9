/*
 * Turns the port settings text into maps and back, with the same name and path checks in both
 * directions. ParsePortSettings cuts the text into lines, checks each and fills two maps;
 * FormatPortSettings checks each entry before adding its line. Both are all or nothing: the first
 * problem ends the work with an empty result and a reason. An empty reason string means success
 * throughout.
 */
#include "transport/port_settings_text.h"

#include "transport/serial_places.h"

#include <charconv>

namespace {

bool IsControlCharacter(char c)
{
    // Without the cast, bytes of UTF-8 names from 0x80 up would be negative where char is signed,
    // and would count as control characters.
    const auto code = static_cast<unsigned char>(c);
    return code < 0x20 || code == 0x7F;
}

// "COM<n>" (or "CAN<n>") with n in the list's range, as a number that cannot wrap.
std::string PortNameProblem(std::string_view name, int& port, std::string_view prefix = "COM")
{
    const std::string notOne =
        prefix == "COM" ? "not a COM<n>=<device> setting" : "not a CAN<n>=<bit rate> setting";
    if (name.substr(0, prefix.size()) != prefix)
        return notOne;
    const std::string_view digits = name.substr(prefix.size());
    // Checked by hand because from_chars would take a minus sign. Leading zeros pass, so COM03
    // means port 3.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return notOne;
    // A number too large for int comes back as an error instead of wrapping, so COM4294967297
    // cannot pass as COM1.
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
    // A line elsewhere in place of a device of this computer.
    if (NamesRemoteLine(device))
        return RemoteLineProblem(device);
    if (device.empty() || device.front() != '/')
        return "a device path starts with / (or is a " + RemoteLineFamilies() + ")";
    if (device.size() > kDevicePathMaxBytes)
        return "a device path has at most " + std::to_string(kDevicePathMaxBytes) + " bytes";
    for (char c : device)
        if (IsControlCharacter(c))
            return "a device path holds no control characters (line breaks, tabs, escapes)";
    return {};
}

PortMapping ParsePortSettings(std::string_view text, std::string& problem, CanAdapterPorts* adapters)
{
    problem.clear();
    PortMapping mapping;
    CanAdapterPorts rates;
    int number = 0;
    while (!text.empty()) {
        // Counts blank and comment lines too, so the number in a problem matches what an editor
        // shows.
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);  // a file saved by a Windows editor
        // Tested after the carriage return is gone, or a blank line ending in CR LF would be
        // refused. Only a # in the first column makes a comment; one after a space does not.
        if (line.empty() || line.front() == '#')
            continue;
        // The first = divides the line, so a path may hold more of them: COM3=/dev/a=b maps port 3
        // to /dev/a=b.
        const std::size_t equals = line.find('=');
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
        int port = 0;
        std::string why;
        if (line.starts_with("CAN")) {
            why = equals == std::string_view::npos ? "not a CAN<n>=<bit rate> setting"
                                                   : PortNameProblem(line.substr(0, equals), port, "CAN");
            const auto rate = CanBitRateNamed(value);
            if (why.empty() && !rate)
                why = "a CAN adapter's bit rate is one of " + CanBitRateNames();
            if (why.empty())
                rates[port] = *rate;
        } else {
            why = equals == std::string_view::npos ? "not a COM<n>=<device> setting"
                                                   : PortNameProblem(line.substr(0, equals), port);
            if (why.empty())
                why = DevicePathProblem(value);
            // A port named twice keeps its last line. COM and CAN lines fill separate maps, so
            // CAN3 is accepted without a COM3.
            if (why.empty())
                mapping[port] = std::string(value);
        }
        if (!why.empty()) {
            problem = "line " + std::to_string(number) + ": " + why;
            return {};
        }
    }
    // Reached only when every line passed, so a refused text leaves the caller's adapters as they
    // were.
    if (adapters != nullptr)
        *adapters = std::move(rates);
    return mapping;
}

std::string FormatPortSettings(const PortMapping& mapping, std::string& problem, const CanAdapterPorts& adapters)
{
    problem.clear();
    // The parser skips this line for its #. It also keeps the text of an empty mapping from being
    // empty, which is what a refusal returns.
    std::string text = "# Morvane: the device of each COM port of the port list\n";
    for (const auto& [port, device] : mapping) {
        int parsed = 0;
        // The name is built and parsed again just to apply the reader's rule: a key of 13 or -1 is
        // refused here.
        std::string why = PortNameProblem("COM" + std::to_string(port), parsed);
        if (why.empty())
            why = DevicePathProblem(device);
        if (!why.empty()) {
            problem = "COM" + std::to_string(port) + ": " + why;
            return {};
        }
        text += "COM" + std::to_string(port) + "=" + device + "\n";
    }
    for (const auto& [port, rate] : adapters) {
        int parsed = 0;
        if (const std::string why = PortNameProblem("CAN" + std::to_string(port), parsed, "CAN"); !why.empty()) {
            problem = "CAN" + std::to_string(port) + ": " + why;
            return {};
        }
        text += "CAN" + std::to_string(port) + "=" + std::string(CanBitRateName(rate)) + "\n";
    }
    return text;
}
