/*
 * Sends one gateway's datagrams through the shared endpoint and turns the endpoint's error codes
 * into the text Failure() returns. The link holds no socket of its own, so opening it only checks
 * that an endpoint was given, and polling reads arrivals from every sender, not just this gateway.
 */
#include "transport/gateway_link.h"

#include "base/hot_path.h"

MORVANE_HOT_PATH bool GatewayLink::Open()
{
    if (m_endpoint != nullptr)
        return true;
    m_failure = "there is no datagram endpoint to send from";
    return false;
}

MORVANE_HOT_PATH bool GatewayLink::Send(CommandRoute route, std::span<const std::uint8_t> wire)
{
    // Open leaves its own reason in m_failure, which therefore must not be overwritten here.
    if (!Open())
        return false;
    // An endpoint without a socket (its port was taken) reports the failure itself.
    if (m_endpoint->SendTo(wire.data(), wire.size(), CClientSock::kGatewayPort, m_address, CClientSock::kDontRoute,
                           route) >= 0)
        return true;
    m_failure = SendFailureReason(m_endpoint->LastError());
    return false;
}

MORVANE_HOT_PATH int GatewayLink::SendCopies(CommandRoute route, std::span<const std::uint8_t> wire, int copies)
{
    if (!Open())
        return 0;
    const int sent = m_endpoint->SendCopiesTo(wire.data(), wire.size(), CClientSock::kGatewayPort, m_address,
                                              CClientSock::kDontRoute, route, copies);
    // Fewer than asked means one copy failed: 1 of 2 sets the reason, yet the caller still learns
    // that one went out. A full success leaves any older reason in place.
    if (sent < copies)
        m_failure = SendFailureReason(m_endpoint->LastError());
    return sent;
}

bool GatewayLink::Poll()
{
    if (m_endpoint != nullptr)
        m_endpoint->ReadArrivals();
    return true;
}

std::string GatewayLink::Name() const { return DottedAddress(m_address); }

std::intptr_t GatewayLink::ReadyHandle() const
{
    return m_endpoint != nullptr ? static_cast<std::intptr_t>(m_endpoint->Handle()) : -1;
}

std::string DottedAddress(in_addr address)
{
    // Network order: the first octet comes first in memory.
    const auto* octets = reinterpret_cast<const unsigned char*>(&address);
    return std::to_string(octets[0]) + "." + std::to_string(octets[1]) + "." + std::to_string(octets[2]) + "." +
           std::to_string(octets[3]);
}
