/*
 * Sends a counted run of datagrams to loopback port 6500 from a background thread that the
 * constructor starts and the destructor joins. Before each send the thread picks a length, stamps
 * the index into the payload if it fits, and waits by rate, by a receiving socket's fill level, or
 * by a plain yield.
 */
#include "gui/udp_flood.h"

#include <arpa/inet.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Bytes waiting in a socket's receive queue.
long QueuedBytes(int fd)
{
    std::uint32_t memory[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof memory;
    getsockopt(fd, SOL_SOCKET, SO_MEMINFO, memory, &length);
    return memory[SK_MEMINFO_RMEM_ALLOC];
}

}  // namespace

UdpFlood::UdpFlood(int count, int pacedBy, int size, int perSecond)
{
    m_sender = std::thread([this, count, pacedBy, size, perSecond] {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        const int sendBuffer = 4 * 1024 * 1024;
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(6500);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::vector<char> payload(size >= 0 ? static_cast<std::size_t>(size) : 1500, '\x5A');
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            // Without a fixed size the lengths step by 37 modulo 1500: i = 0 gives an empty
            // datagram, i = 41 gives 1517 % 1500 = 17.
            const std::size_t length = size >= 0 ? payload.size() : (static_cast<std::size_t>(i) * 37) % payload.size();
            if (length >= sizeof i)
                std::memcpy(payload.data(), &i, sizeof i);
            if (perSecond > 0) {
                // Deadlines count from the start, so lateness does not add up: at 2000 a second, i
                // = 3 is due after 1500 microseconds.
                std::this_thread::sleep_until(start + std::chrono::microseconds(1000000LL * i / perSecond));
            } else if (pacedBy >= 0) {
                while (QueuedBytes(pacedBy) > 64 * 1024)
                    std::this_thread::yield();
            } else if (i % 64 == 0) {
                std::this_thread::yield();
            }
            sendto(fd, payload.data(), length, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
        close(fd);
        m_done = true;
    });
}

UdpFlood::~UdpFlood() { m_sender.join(); }
