/*
 * Serves many gateway addresses through one UDP socket bound to every local address. Open checks
 * the addresses, sets up the socket and buffers and starts the answer sender; Receive then reads a
 * batch and pairs each datagram with the address it was sent to. That address lets the caller
 * answer as the right gateway.
 */
#include "sim/posix/sim_gateways.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

std::string Dotted(std::uint32_t address)
{
    in_addr a{};
    a.s_addr = htonl(address);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

namespace {

// Whether the address is this computer's: a socket can be bound to it.
bool IsLocal(std::uint32_t address)
{
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(address);
    // The port is left at 0, so the system picks a free one and the probe does not collide with a
    // port in use.
    const bool local = probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    if (probe >= 0)
        close(probe);
    return local;
}

}  // namespace

SimGatewayPort::~SimGatewayPort()
{
    // The sender's thread writes to m_fd, so it has to end before the descriptor is closed; the
    // member's own destructor would run too late.
    m_answers.Stop();
    if (m_fd >= 0)
        close(m_fd);
}

bool SimGatewayPort::Open(std::span<const std::uint32_t> addresses, std::string& why)
{
    // Binding to INADDR_ANY succeeds whatever addresses were asked for, so a missing one has to be
    // found here.
    for (std::uint32_t address : addresses)
        if (!IsLocal(address)) {
            why = Dotted(address) + " is no address of this computer (add it to an interface first)";
            return false;
        }
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    const int buffer = 8 * 1024 * 1024;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(kPort);
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    if (m_fd < 0 || setsockopt(m_fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
        bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        why = std::string("UDP port 8000: ") + std::strerror(errno);
        return false;
    }
    // Room for a burst from many senders while devices are being printed.
    setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    // One slot of kMostDatagram bytes for each datagram in a batch, 64 times 65536 or 4 MiB in
    // all. Sized once, because the payload spans point into it.
    m_buffers.resize(kBatch * kMostDatagram);
    m_received.resize(kBatch);
    m_answers.Start(m_fd);
    return true;
}

std::span<const SimGatewayPort::Datagram> SimGatewayPort::Receive()
{
    // Built anew on each call, since the kernel overwrites the name and control lengths with what
    // it filled in.
    mmsghdr messages[kBatch] = {};
    iovec parts[kBatch];
    sockaddr_in senders[kBatch];
    alignas(cmsghdr) char controls[kBatch][CMSG_SPACE(sizeof(in_pktinfo))];
    for (std::size_t i = 0; i < kBatch; ++i) {
        parts[i] = {m_buffers.data() + i * kMostDatagram, kMostDatagram};
        messages[i].msg_hdr.msg_iov = &parts[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_name = &senders[i];
        messages[i].msg_hdr.msg_namelen = sizeof senders[i];
        messages[i].msg_hdr.msg_control = controls[i];
        messages[i].msg_hdr.msg_controllen = sizeof controls[i];
    }
    const int count = recvmmsg(m_fd, messages, kBatch, MSG_DONTWAIT, nullptr);
    // An empty socket and a failed read look the same to the caller: no datagrams.
    if (count <= 0)
        return {};
    for (int i = 0; i < count; ++i) {
        Datagram& d = m_received[i];
        d.from = senders[i];
        // Stays 0 if the control data carries no destination address; the entry is reused, so an
        // old address must not linger.
        d.to = 0;
        for (cmsghdr* c = CMSG_FIRSTHDR(&messages[i].msg_hdr); c != nullptr; c = CMSG_NXTHDR(&messages[i].msg_hdr, c))
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                in_pktinfo info;
                std::memcpy(&info, CMSG_DATA(c), sizeof info);
                d.to = ntohl(info.ipi_addr.s_addr);
            }
        // A datagram longer than the buffer is cut by the kernel: what came is read, no more.
        d.payload = {m_buffers.data() + i * kMostDatagram, messages[i].msg_len};
    }
    // The span and its payloads view the port's own buffers and hold only until the next Receive.
    return {m_received.data(), static_cast<std::size_t>(count)};
}
