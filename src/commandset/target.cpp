#include "commandset/target.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include <filesystem>
#include <system_error>

#include "base/diagnostic_text.h"
#include "transport/host_lookup.h"
#include "transport/serial_port.h"
#include "transport/serial_places.h"

namespace {

constexpr std::size_t kHostNameRoom = 253;
constexpr std::size_t kLabelRoom = 63;
constexpr int kMostComNumber = 256;

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// A dotted address or a host name by the rules of names: labels of letters,
// digits and hyphens, none empty, none longer than 63.
bool IsHostName(std::string_view text)
{
    if (text.empty() || text.size() > kHostNameRoom)
        return false;
    std::size_t label = 0;
    for (char c : text) {
        if (c == '.') {
            if (label == 0)
                return false;
            label = 0;
            continue;
        }
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return false;
        if (++label > kLabelRoom)
            return false;
    }
    return label != 0 || text.back() == '.';
}

bool HasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// A text the system's resolver would read as an IPv4 address in a form
// other than four dotted decimals: hexadecimal (0xC0A80008), octal
// (0300.0250.0.010) or shortened (192.168.8). Such a target names an address
// nobody wrote out, and would escape the check for a device named twice.
bool IsOtherAddressForm(std::string_view text)
{
    if (text.ends_with('.'))
        text.remove_suffix(1);
    std::size_t parts = 0;
    for (std::size_t start = 0; start <= text.size(); ++parts) {
        std::size_t end = text.find('.', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view part = text.substr(start, end - start);
        const bool hex = part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X');
        if (hex)
            part.remove_prefix(2);
        const bool number = !part.empty() || hex;
        const bool digits = std::all_of(part.begin(), part.end(), [&](char c) {
            return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : c >= '0' && c <= '9';
        });
        if (!number || !digits)
            return false;
        start = end + 1;
    }
    return parts >= 1 && parts <= 4;
}

bool IsDevicePath(std::string_view text)
{
#ifdef _WIN32
    return text.starts_with("\\\\.\\");
#else
    return text.starts_with("/");
#endif
}

}  // namespace

namespace {

// The address as one number, its first part highest: s_addr holds it in
// network order, first part first.
std::uint32_t AddressValue(in_addr address)
{
    unsigned char parts[4];
    std::memcpy(parts, &address.s_addr, sizeof parts);
    return std::uint32_t{parts[0]} << 24 | std::uint32_t{parts[1]} << 16 | std::uint32_t{parts[2]} << 8 | parts[3];
}

}  // namespace

std::string GatewayAddressFault(in_addr address)
{
    const std::uint32_t value = AddressValue(address);
    const unsigned first = value >> 24;
    if (first == 0)
        return "is no host's address (0.x.x.x is this network)";
    if (first >= 224 && first <= 239)
        return "is a multicast address, no gateway's";
    if (first >= 240)
        return "is a broadcast or reserved address, no gateway's";
    if ((value & 0xFF) == 0)
        return "ends in 0: no gateway takes an address ending in 0";
    return {};
}

TargetRead ParseTarget(std::string_view text)
{
    Target target;
    target.text = std::string(text);
    // A target is printed at the head of its result line: a tab or a line
    // end in it would forge that line.
    if (HasControlCharacter(text))
        return {std::nullopt, "target \"" + EscapedText(text) + "\" holds a control character"};
    const std::string lower = Lower(text);
    if (lower.starts_with(kCanAdapterPrefix)) {
        // An adapter is named by its port, as a wired device is.
        const std::string_view port = text.substr(kCanAdapterPrefix.size());
        TargetRead onPort = ParseTarget(port);
        if (!onPort.target || onPort.target->link != LinkKind::SerialPort)
            return {std::nullopt, "target \"" + target.text + "\": a CAN adapter is slcan: and its serial port "
                                                            "(slcan:COM3, slcan:/dev/ttyACM0, " +
                                      RemoteLineForms(kCanAdapterPrefix) + ")"};
        target.link = LinkKind::CanAdapter;
        target.com = onPort.target->com;
        return {target, {}};
    }
    const bool comDigits = lower.starts_with("com") && text.size() > 3 &&
                           std::all_of(text.begin() + 3, text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (comDigits) {
        int number = 0;
        const auto [end, error] = std::from_chars(text.data() + 3, text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size() || number < 1 || number > kMostComNumber)
            return {std::nullopt, "target \"" + target.text + "\": a serial port is COM1 to COM" +
                                      std::to_string(kMostComNumber)};
        target.link = LinkKind::SerialPort;
        target.com = number;
        return {target, {}};
    }
    if (IsDevicePath(text)) {
        target.link = LinkKind::SerialPort;
        return {target, {}};
    }
    // A serial line elsewhere (a serial device server's).
    if (NamesRemoteLine(text)) {
        if (const std::string why = RemoteLineProblem(text); !why.empty())
            return {std::nullopt, "target \"" + target.text + "\": " + why};
        target.link = LinkKind::SerialPort;
        return {target, {}};
    }
    // Digits and dots alone are an address or nothing: the resolver would
    // read "10" or "3232235528" as an address nobody meant.
    const bool numeric = std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    const auto dotted = ParseDottedIPv4(target.text);
    if ((numeric && !dotted) || (!dotted && IsOtherAddressForm(text)))
        return {std::nullopt, "target \"" + target.text + "\" is no IPv4 address (four numbers 0 to 255 with dots)"};
    if (dotted)
        if (const std::string fault = GatewayAddressFault(*dotted); !fault.empty())
            return {std::nullopt, "target \"" + target.text + "\" " + fault};
    if (IsHostName(text))
        return {target, {}};
    return {std::nullopt, "target \"" + target.text +
                              "\" is no gateway address or host name, no COM port and no device path"};
}

SerialPortName SerialPortOf(const Target& target)
{
    if (target.com != 0)
        return {target.com, {}};
    const std::size_t prefix = target.link == LinkKind::CanAdapter ? kCanAdapterPrefix.size() : 0;
    return {0, target.text.substr(prefix)};
}

namespace {

// A port's device: COM<n> through the port mapping, any link followed.
std::string PortDevice(const Target& target)
{
    const std::string path = target.com != 0 ? SerialDeviceName(target.com) : SerialPortOf(target).path;
    // A line elsewhere is one line however its name is spelled.
    if (NamesRemoteLine(path))
        return RemoteLineIdentity(path);
#ifdef _WIN32
    return Lower(path);
#else
    std::error_code error;
    const std::filesystem::path device = std::filesystem::canonical(path, error);
    return error ? std::filesystem::path(path).lexically_normal().string() : device.string();
#endif
}

}  // namespace

std::string DeviceName(const Target& target, std::optional<in_addr> address)
{
    switch (target.link) {
    case LinkKind::SerialPort: return PortDevice(target);
    case LinkKind::CanAdapter: return std::string(kCanAdapterPrefix) + PortDevice(target);
    case LinkKind::Gateway: break;
    }
    return address ? DottedAddress(*address) : target.text;
}

std::string TargetKey(const Target& target)
{
    // The device itself; an adapter's port is the same port as a wired device's.
    if (target.link != LinkKind::Gateway)
        return "serial " + PortDevice(target);
    if (const auto dotted = ParseDottedIPv4(target.text))
        return AddressKey(*dotted);
    std::string key = Lower(target.text);
    if (key.ends_with('.'))
        key.pop_back();
    return "name " + key;
}

std::string AddressKey(in_addr address) { return "address " + DottedAddress(address); }

Device DeviceOf(const Target& target, std::optional<in_addr> address, int baud, std::optional<CanBitRate> rate)
{
    Device device;
    device.link = target.link;
    device.name = target.text;
    if (target.link == LinkKind::Gateway) {
        device.address = address.value_or(in_addr{});
        return device;
    }
    device.port = SerialPortOf(target);
    device.baud = baud;
    if (target.link == LinkKind::CanAdapter)
        device.rate = rate;
    return device;
}
