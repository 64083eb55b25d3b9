#pragma once

#include <chrono>
#include <cstdint>
#include <unordered_map>

// The local IPv4 address the system sends from to reach a peer, for the
// traffic log's record of a datagram (a capture shows both ends). Found by
// asking the system for a route as a send without routing takes it (a UDP
// socket connected, never sent on) and kept a second per peer, so that a
// burst of sends costs one look-up. 0 where the system has no route.
class LocalAddresses {
public:
    // Both in host byte order; now: the time of the datagram being recorded,
    // so that a send reads the clock once.
    std::uint32_t For(std::uint32_t peer, std::chrono::system_clock::time_point now);

private:
    struct Known {
        std::uint32_t local = 0;
        std::chrono::system_clock::time_point found{};
    };
    static constexpr std::chrono::seconds kKeptFor{1};
    // Past this many peers the table starts again: a run to many devices
    // keeps its memory bounded.
    static constexpr std::size_t kMostPeers = 4096;
    std::unordered_map<std::uint32_t, Known> m_known;
    // The peer asked for last, answered without the table: sends mostly go
    // to one gateway after another.
    std::uint32_t m_lastPeer = 0;
    Known m_last;
};

// One look-up, uncached.
std::uint32_t LocalAddressTowards(std::uint32_t peer);
