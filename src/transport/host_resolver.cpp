/*
 * Turns text into an IPv4 address in network order, either by direct conversion or through the
 * system's resolver, which blocks the calling thread until it is done.
 */
#include "net_api.h"
#include "transport/host_lookup.h"

std::optional<in_addr> ParseDottedIPv4(const std::string& text)
{
    in_addr converted{};
    if (inet_pton(AF_INET, text.c_str(), &converted) == 1)
        return converted;
    return std::nullopt;
}

std::optional<in_addr> ResolveHostName(const std::string& name, std::string& why)
{
    addrinfo hints{};
    // IPv4 results only, which the cast to sockaddr_in below relies on.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int status = getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (status != 0 || found == nullptr) {
        why = LookupErrorText(status);
        return std::nullopt;
    }
    // Copied out before the list that holds it is freed.
    const in_addr first = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return first;
}
