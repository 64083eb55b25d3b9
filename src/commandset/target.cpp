#include "commandset/target.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "transport/host_lookup.h"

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

bool IsDevicePath(std::string_view text)
{
#ifdef _WIN32
    return text.starts_with("\\\\.\\");
#else
    return text.starts_with("/");
#endif
}

}  // namespace

TargetRead ParseTarget(std::string_view text)
{
    Target target;
    target.text = std::string(text);
    const std::string lower = Lower(text);
    const bool comDigits = lower.starts_with("com") && text.size() > 3 &&
                           std::all_of(text.begin() + 3, text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (comDigits) {
        int number = 0;
        const auto [end, error] = std::from_chars(text.data() + 3, text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size() || number < 1 || number > kMostComNumber)
            return {std::nullopt, "target \"" + target.text + "\": a serial port is COM1 to COM" +
                                      std::to_string(kMostComNumber)};
        target.kind = Target::Kind::Serial;
        target.com = number;
        return {target, {}};
    }
    if (IsDevicePath(text)) {
        if (text.find('\0') != std::string_view::npos)
            return {std::nullopt, "target: a device path with a NUL character"};
        target.kind = Target::Kind::Serial;
        return {target, {}};
    }
    // Digits and dots alone are an address or nothing: the resolver would
    // read "10" or "3232235528" as an address nobody meant.
    const bool numeric = std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    if (numeric && !ParseDottedIPv4(target.text))
        return {std::nullopt, "target \"" + target.text + "\" is no IPv4 address (four numbers 0 to 255 with dots)"};
    if (IsHostName(text))
        return {target, {}};
    return {std::nullopt, "target \"" + target.text +
                              "\" is no gateway address or host name, no COM port and no device path"};
}

std::string TargetKey(const Target& target)
{
    if (target.kind == Target::Kind::Serial && target.com != 0)
        return "com" + std::to_string(target.com);
    if (target.kind == Target::Kind::Serial)
        return target.text;
    std::string key = Lower(target.text);
    if (key.ends_with('.'))
        key.pop_back();
    return key;
}

bool TargetFitsRoute(const Target& target, StepRoute route)
{
    return (target.kind == Target::Kind::Serial) == (route == StepRoute::Serial);
}

std::string_view TargetKindWords(Target::Kind kind)
{
    return kind == Target::Kind::Serial ? "a serial port" : "a gateway";
}
