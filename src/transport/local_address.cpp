/*
 * Finds which local IPv4 address faces a peer, trying three sources in order: the last peer's
 * answer, the table, then the system. LocalAddresses::For handles the first two and stores what
 * LocalAddressTowards brings back. Its members change without a lock, so one object must not be
 * used by two threads at once.
 */
#include "transport/local_address.h"

#include "net_api.h"
#include "net_types.h"
#include "base/hot_path.h"
#ifdef _WIN32
#include <winsock2.h>
#else
#include <unistd.h>
#endif

MORVANE_HOT_PATH std::uint32_t LocalAddresses::For(std::uint32_t peer, std::chrono::system_clock::time_point now)
{
    // A clock set back keeps an answer longer, one set forward asks again: either is harmless.
    const auto fresh = [now](const Known& known) { return now - known.found < kKeptFor && now >= known.found; };
    // Before the first look-up m_last.found is the clock's epoch, so a peer of 0, though equal to
    // the initial m_lastPeer, fails the age test for any present-day time.
    if (peer == m_lastPeer && fresh(m_last))
        return m_last.local;
    if (const auto found = m_known.find(peer); found != m_known.end() && fresh(found->second)) {
        m_lastPeer = peer;
        m_last = found->second;
        return m_last.local;
    }
    if (m_known.size() >= kMostPeers)
        m_known.clear();
    // A 0 for a failed look-up is kept like an address, so an unreachable peer is not probed on
    // every send.
    const Known known{LocalAddressTowards(peer), now};
    m_known[peer] = known;
    m_lastPeer = peer;
    m_last = known;
    return known.local;
}

std::uint32_t LocalAddressTowards(std::uint32_t peer)
{
#ifdef _WIN32
    const SOCKET probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (probe == INVALID_SOCKET)
        return 0;
#else
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return 0;
#endif
    // As the program's sends go: to directly attached networks only.
    const int dontRoute = 1;
    // Must come before connect, where the system picks the route and with it the local address.
    setsockopt(probe, SOL_SOCKET, SO_DONTROUTE, reinterpret_cast<const char*>(&dontRoute), sizeof dontRoute);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = htonl(peer);
    remote.sin_port = htons(9);  // any port: connecting a UDP socket sends nothing
    sockaddr_in local{};
    socklen_t localLength = sizeof local;
    std::uint32_t address = 0;
    if (connect(probe, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&local), &localLength) == 0)
        address = ntohl(local.sin_addr.s_addr);
#ifdef _WIN32
    closesocket(probe);
#else
    close(probe);
#endif
    return address;
}
