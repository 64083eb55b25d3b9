/*
 * Turns what the socket did into TrafficReport records and hands them to whoever listens. Sends go
 * to the observer alone, and only while it wants them; arrivals and errors for datagrams that
 * reached nobody go to the observer and the watcher alike. Reports carry peer addresses and ports
 * in host byte order, converted here where the socket's structures hold network order, while
 * PeerAddress fills such a structure for the opposite direction.
 */
#include <chrono>
#include <string>

#include "net_api.h"
#include "transport/client_sock.h"
#include "base/hot_path.h"

MORVANE_HOT_PATH void CClientSock::ReportSend(const void* data, std::size_t length, std::uint16_t port,
                                              in_addr address, CommandRoute route, bool sent, int error)
{
    // Asked before the clock is read, so a send nobody wants reported costs no clock call.
    if (m_observer != nullptr && m_observer->WantsSends())
        ReportSend(data, length, port, address, route, sent, error, std::chrono::system_clock::now());
}

MORVANE_HOT_PATH void CClientSock::ReportSend(const void* data, std::size_t length, std::uint16_t port,
                                              in_addr address, CommandRoute route, bool sent, int error,
                                              std::chrono::system_clock::time_point now)
{
    // Asked again because a caller with a time of its own can enter here directly.
    if (m_observer == nullptr || !m_observer->WantsSends())
        return;
    // The error counts only when sent is false; a datagram that went out carries an empty note.
    const std::string failure = sent ? std::string() : SendFailureReason(error);
    m_observer->Record(TrafficReport{.time = now,
                                     .kind = sent ? TrafficKind::Sent : TrafficKind::Failed,
                                     .route = route,
                                     .address = ntohl(address.s_addr),
                                     .port = port,
                                     .local = {m_localAddresses.For(ntohl(address.s_addr), now), m_localPort},
                                     .bytes = {static_cast<const std::uint8_t*>(data), length},
                                     .command = ReadCarriedCommand(route, {static_cast<const std::uint8_t*>(data), length}),
                                     .note = failure});
}

void CClientSock::ReportArrival(const sockaddr_in& from, std::uint32_t to, const void* data, std::size_t length)
{
    if (m_observer == nullptr && m_watcher == nullptr)
        return;
    const auto now = std::chrono::system_clock::now();
    // A nonzero to goes in unconverted, so it must already have the byte order of For's result; at
    // 0 the local address is worked out from the sender's.
    const TrafficReport report{.time = now,
                                     .kind = TrafficKind::Received,
                                     .route = CommandRoute::Gateway,  // an arrival (IsArrival)
                                     .address = ntohl(from.sin_addr.s_addr),
                                     .port = ntohs(from.sin_port),
                                     .local = {to != 0 ? to : m_localAddresses.For(ntohl(from.sin_addr.s_addr), now),
                                               m_localPort},
                                     .bytes = {static_cast<const std::uint8_t*>(data), length}};
    // The observer hears first, then the watcher; one object set as both would be told twice.
    for (ITrafficObserver* told : {m_observer, m_watcher})
        if (told != nullptr)
            told->Record(report);
}

void CClientSock::ReportUnreachable(const sockaddr_in& to, const std::string& why)
{
    if (m_observer == nullptr && m_watcher == nullptr)
        return;
    const auto now = std::chrono::system_clock::now();
    // No payload is given here, only the peer and the reason; unreachable tells this record from a
    // send that failed at once, which ReportSend also files as Failed.
    const TrafficReport report{.time = now,
                                     .kind = TrafficKind::Failed,
                                     .route = CommandRoute::Gateway,
                                     .address = ntohl(to.sin_addr.s_addr),
                                     .port = ntohs(to.sin_port),
                                     .local = {m_localAddresses.For(ntohl(to.sin_addr.s_addr), now), m_localPort},
                                     .note = why,
                                     .unreachable = true};
    for (ITrafficObserver* told : {m_observer, m_watcher})
        if (told != nullptr)
            told->Record(report);
}

MORVANE_HOT_PATH sockaddr_in CClientSock::PeerAddress(in_addr address, std::uint16_t port)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr = address;
    // The address is in network order already, so only the port is turned: 8000 is 0x1F40 and is
    // stored as the bytes 1F 40.
    peer.sin_port = htons(port);
    return peer;
}
