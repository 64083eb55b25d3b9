#include "transport/serial_server_name.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view kRawScheme = "tcp://";
constexpr std::string_view kRfc2217Scheme = "rfc2217://";

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

}  // namespace

bool NamesSerialServer(std::string_view name)
{
    return StartsWithNoCase(name, kRawScheme) || StartsWithNoCase(name, kRfc2217Scheme);
}

std::optional<SerialServerName> ParseSerialServerName(std::string_view name, std::string& why)
{
    const std::string form = "a serial device server is tcp://HOST:PORT or rfc2217://HOST:PORT, PORT 1 to 65535";
    SerialServerName server;
    std::string_view rest;
    if (StartsWithNoCase(name, kRawScheme)) {
        rest = name.substr(kRawScheme.size());
    } else if (StartsWithNoCase(name, kRfc2217Scheme)) {
        server.protocol = SerialServerName::Protocol::Rfc2217;
        rest = name.substr(kRfc2217Scheme.size());
    } else {
        why = form;
        return std::nullopt;
    }
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        why = form;
        return std::nullopt;
    }
    std::string_view host = rest.substr(0, colon);
    const std::string_view port = rest.substr(colon + 1);
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') {
            why = form;
            return std::nullopt;
        }
        host = host.substr(1, host.size() - 2);
    }
    const bool hostFits = std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == ':' || c == '_';
    });
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), server.port);
    if (!hostFits || host.empty() || host.size() > 253 || port.empty() || error != std::errc() ||
        end != port.data() + port.size() || server.port < 1 || server.port > 65535) {
        why = form;
        return std::nullopt;
    }
    server.host = std::string(host);
    return server;
}
