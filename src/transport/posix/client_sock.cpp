#include "transport/client_sock.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>


bool SocketLibraryStartup() { return true; }

CClientSock::~CClientSock()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool CClientSock::Create(std::uint16_t localPort)
{
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(localPort);
    if (bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        close(m_fd);
        m_fd = -1;
        return false;
    }
    return true;
}

int CClientSock::SendTo(const void* data, std::size_t length, std::uint16_t port, in_addr address, int flags,
                        TrafficRoute route)
{
    const sockaddr_in remote = PeerAddress(address, port);
    const ssize_t sent =
        m_fd < 0 ? -1 : sendto(m_fd, data, length, flags, reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
    const int error = m_fd < 0 ? -1 : errno;
    ReportSend(data, length, port, address, route, sent >= 0, error);
    return static_cast<int>(sent);
}

int CClientSock::Receive(void* buffer, std::size_t length, int flags)
{
    if (m_fd < 0)
        return -1;
    if (m_observer == nullptr)
        return static_cast<int>(recv(m_fd, buffer, length, flags));
    // One read still: the whole datagram for the observer, its head for the caller.
    static std::uint8_t whole[65536];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n = recvfrom(m_fd, whole, sizeof whole, flags, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 0)
        return -1;
    ReportArrival(from, whole, static_cast<std::size_t>(n));
    std::memcpy(buffer, whole, std::min(length, static_cast<std::size_t>(n)));
    return static_cast<int>(std::min(length, static_cast<std::size_t>(n)));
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
