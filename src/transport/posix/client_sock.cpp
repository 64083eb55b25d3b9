#include "transport/client_sock.h"

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <linux/sock_diag.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "base/hot_path.h"



namespace {

// A read's message: the peer's address, one part of payload, room for what
// the system says beside it.
msghdr MessageFor(sockaddr_in& peer, iovec& part, void* control, std::size_t controlSize)
{
    msghdr message{};
    message.msg_name = &peer;
    message.msg_namelen = sizeof peer;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = controlSize;
    return message;
}

}  // namespace

CClientSock::~CClientSock()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool CClientSock::Create(std::uint16_t localPort, Arrivals arrivals)
{
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        m_lastError = errno;
        return false;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(localPort);
    if (bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        m_lastError = errno;
        close(m_fd);
        m_fd = -1;
        return false;
    }
    // The system's word on a datagram that reached nobody (an ICMP error for
    // it, or address resolution that found no device) comes to this socket,
    // with the address it was sent to, though the socket is not connected.
    const int sayErrors = 1;
    setsockopt(m_fd, IPPROTO_IP, IP_RECVERR, &sayErrors, sizeof sayErrors);
    if (arrivals == Arrivals::Read) {
        // Room for bursts while the window is busy (the system caps it at its
        // own maximum), and a count of what still does not fit: the system then
        // drops datagrams unread and says how many with every later arrival.
        const int receiveBuffer = kReceiveBufferBytes;
        setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        const int countDrops = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_RXQ_OVFL, &countDrops, sizeof countDrops);
        // The address each arrival was sent to, for the traffic log's record of both ends.
        const int sayDestination = 1;
        setsockopt(m_fd, IPPROTO_IP, IP_PKTINFO, &sayDestination, sizeof sayDestination);
    }
    m_localPort = localPort;
    if (localPort == 0) {
        // The port the system chose.
        sockaddr_in bound{};
        socklen_t boundLength = sizeof bound;
        if (getsockname(m_fd, reinterpret_cast<sockaddr*>(&bound), &boundLength) == 0)
            m_localPort = ntohs(bound.sin_port);
    }
    return true;
}

MORVANE_HOT_PATH int CClientSock::SendTo(const void* data, std::size_t length, std::uint16_t port, in_addr address,
                                         int flags, CommandRoute route)
{
    const sockaddr_in remote = PeerAddress(address, port);
    ssize_t sent =
        m_fd < 0 ? -1 : sendto(m_fd, data, length, flags, reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
    // An earlier datagram's error, left pending on the socket, fails this one
    // though it never went: that error is read (and told for its own device)
    // and this datagram sent again.
    int error = m_fd < 0 ? -1 : errno;
    if (sent < 0 && IsReportedLater(error) && ReadErrors() > 0) {
        sent = sendto(m_fd, data, length, flags, reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
        error = errno;
    }
    if (sent < 0)
        m_lastError = error;
    ReportSend(data, length, port, address, route, sent >= 0, error);
    return static_cast<int>(sent);
}

MORVANE_HOT_PATH int CClientSock::SendCopiesTo(const void* data, std::size_t length, std::uint16_t port,
                                               in_addr address, int flags, CommandRoute route, int copies)
{
    constexpr int kMostAtOnce = 8;
    const sockaddr_in remote = PeerAddress(address, port);
    iovec payload{const_cast<void*>(data), length};
    int sent = 0;
    while (sent < copies) {
        const int batch = std::min(copies - sent, kMostAtOnce);
        if (batch == 1 || m_fd < 0) {
            if (SendTo(data, length, port, address, flags, route) < 0)
                return sent;
            ++sent;
            continue;
        }
        mmsghdr messages[kMostAtOnce]{};
        for (int i = 0; i < batch; ++i) {
            messages[i].msg_hdr.msg_name = const_cast<sockaddr_in*>(&remote);
            messages[i].msg_hdr.msg_namelen = sizeof remote;
            messages[i].msg_hdr.msg_iov = &payload;
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        int went = sendmmsg(m_fd, messages, static_cast<unsigned>(batch), flags);
        int error = errno;
        if (went < 0 && IsReportedLater(error) && ReadErrors() > 0) {
            went = sendmmsg(m_fd, messages, static_cast<unsigned>(batch), flags);
            error = errno;
        }
        if (went <= 0) {
            // The batch's first copy failed, and the system said why.
            m_lastError = went < 0 ? error : EAGAIN;
            ReportSend(data, length, port, address, route, false, m_lastError);
            return sent;
        }
        if (m_observer != nullptr && m_observer->WantsSends()) {
            const auto now = std::chrono::system_clock::now();
            for (int i = 0; i < went; ++i)
                ReportSend(data, length, port, address, route, true, 0, now);
        }
        // Fewer than asked: the next copy goes in the next call, which says why it fails.
        sent += went;
    }
    return sent;
}

int CClientSock::Receive(void* buffer, std::size_t length, int flags)
{
    if (m_fd < 0)
        return -1;
    if (m_observer == nullptr && m_watcher == nullptr)
        return static_cast<int>(recv(m_fd, buffer, length, flags));
    // One read still: the whole datagram for the observer, its head for the caller.
    static std::uint8_t whole[65536];
    sockaddr_in from{};
    iovec part{whole, sizeof whole};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(std::uint32_t)) + CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message = MessageFor(from, part, control, sizeof control);
    const ssize_t n = recvmsg(m_fd, &message, flags);
    if (n < 0) {
        // An error the system reported for a datagram sent ends the read in
        // its place: the errors it queued are read. Nothing waiting costs no
        // more than the read.
        const int error = errno;
        if (error != EAGAIN && error != EWOULDBLOCK)
            ReadErrors();
        // Nothing waiting: an arrival carries the count as it was when it was
        // queued, so drops after the last one queued (a burst's end) would
        // wait for an arrival that may never come. The system's count now.
        if (error == EAGAIN || error == EWOULDBLOCK) {
            std::uint32_t memory[SK_MEMINFO_VARS] = {};
            socklen_t size = sizeof memory;
            if (getsockopt(m_fd, SOL_SOCKET, SO_MEMINFO, memory, &size) == 0 &&
                size > SK_MEMINFO_DROPS * sizeof memory[0])
                ReportDroppedUnread(memory[SK_MEMINFO_DROPS]);
        }
        return -1;
    }
    std::uint32_t to = 0;
    for (cmsghdr* item = CMSG_FIRSTHDR(&message); item != nullptr; item = CMSG_NXTHDR(&message, item)) {
        if (item->cmsg_level == SOL_SOCKET && item->cmsg_type == SO_RXQ_OVFL) {
            std::uint32_t dropped = 0;
            std::memcpy(&dropped, CMSG_DATA(item), sizeof dropped);
            ReportDroppedUnread(dropped);
        } else if (item->cmsg_level == IPPROTO_IP && item->cmsg_type == IP_PKTINFO) {
            in_pktinfo destination{};
            std::memcpy(&destination, CMSG_DATA(item), sizeof destination);
            to = ntohl(destination.ipi_addr.s_addr);
        }
    }
    ReportArrival(from, to, whole, static_cast<std::size_t>(n));
    std::memcpy(buffer, whole, std::min(length, static_cast<std::size_t>(n)));
    return static_cast<int>(std::min(length, static_cast<std::size_t>(n)));
}

namespace {

std::string Dotted(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

// "ICMP port unreachable from 192.168.0.9"; address resolution that found
// no device is said by this computer itself, as a host unreachable.
std::string IcmpWords(int type, int code, in_addr offender, in_addr to, std::uint32_t localToIt)
{
    constexpr int kDestinationUnreachable = 3;
    std::string words = "ICMP type " + std::to_string(type) + " code " + std::to_string(code);
    if (type == kDestinationUnreachable) {
        switch (code) {
        case 0: words = "ICMP network unreachable"; break;
        case 1: words = "ICMP host unreachable"; break;
        case 3: words = "ICMP port unreachable: nothing takes datagrams on its port 8000"; break;
        default: words = "ICMP destination unreachable, code " + std::to_string(code); break;
        }
    }
    if (offender.s_addr == to.s_addr)
        return words + ", from the device's address";
    if (type == kDestinationUnreachable && code == 1 && localToIt == ntohl(offender.s_addr))
        return words + ": no device answered address resolution for " + Dotted(to);
    return words + " from " + Dotted(offender);
}

}  // namespace

bool CClientSock::IsReportedLater(int error)
{
    return error == ECONNREFUSED || error == EHOSTUNREACH || error == ENETUNREACH || error == EHOSTDOWN;
}

int CClientSock::ReadErrors()
{
    if (m_fd < 0)
        return 0;
    int read = 0;
    for (;;) {
        sockaddr_in to{};
        std::uint8_t payload[64];
        iovec part{payload, sizeof payload};
        // Room for the error and whatever else the socket asks to be told (the arrival's address).
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(sock_extended_err) + sizeof(sockaddr_in)) +
                                      CMSG_SPACE(sizeof(in_pktinfo)) + CMSG_SPACE(sizeof(std::uint32_t)) + 64];
        msghdr message = MessageFor(to, part, control, sizeof control);
        if (recvmsg(m_fd, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
            return read;
        ++read;
        for (cmsghdr* item = CMSG_FIRSTHDR(&message); item != nullptr; item = CMSG_NXTHDR(&message, item)) {
            if (item->cmsg_level != IPPROTO_IP || item->cmsg_type != IP_RECVERR)
                continue;
            sock_extended_err error{};
            std::memcpy(&error, CMSG_DATA(item), sizeof error);
            std::string why = std::string("could not be reached: ") + std::strerror(static_cast<int>(error.ee_errno));
            if (error.ee_origin == SO_EE_ORIGIN_ICMP) {
                sockaddr_in offender{};
                std::memcpy(&offender, CMSG_DATA(item) + sizeof error, sizeof offender);
                const std::uint32_t local =
                    m_localAddresses.For(ntohl(to.sin_addr.s_addr), std::chrono::system_clock::now());
                why += " (" + IcmpWords(error.ee_type, error.ee_code, offender.sin_addr, to.sin_addr, local) + ")";
            }
            ReportUnreachable(to, why);
        }
    }
}

void CClientSock::ReportDroppedUnread(std::uint32_t total)
{
    if (total <= m_droppedUnread)
        return;
    m_droppedUnread = total;
    if (m_observer != nullptr)
        m_observer->NoteArrivalsDroppedUnread(total);
}

std::string SendFailureReason(int error)
{
    if (error < 0)
        return "no socket: port 6500 could not be bound at start-up";
    std::string reason = std::strerror(error);
    if (error == ENETUNREACH || error == EHOSTUNREACH)
        reason += "; the gateway must be on this computer's own network, since datagrams are sent without routing";
    return reason;
}

std::string BindFailureReason(int error, std::uint16_t port)
{
    if (error == EADDRINUSE)
        return "port " + std::to_string(port) + " is in use (Morvane's window or another morvanectl sends from it)";
    return "port " + std::to_string(port) + " could not be taken: " + std::strerror(error);
}
