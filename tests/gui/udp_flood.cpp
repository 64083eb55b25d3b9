#include "gui/udp_flood.h"

#include <arpa/inet.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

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

UdpFlood::UdpFlood(int count, int pacedBy)
{
    m_sender = std::thread([this, count, pacedBy] {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(6500);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        char payload[1500] = {};
        for (int i = 0; i < count; ++i) {
            const std::size_t size = (static_cast<std::size_t>(i) * 37) % sizeof payload;
            if (size >= sizeof i)
                std::memcpy(payload, &i, sizeof i);
            if (pacedBy >= 0) {
                while (QueuedBytes(pacedBy) > 64 * 1024)
                    std::this_thread::yield();
            } else if (i % 64 == 0) {
                std::this_thread::yield();
            }
            sendto(fd, payload, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
        close(fd);
        m_done = true;
    });
}

UdpFlood::~UdpFlood() { m_sender.join(); }
