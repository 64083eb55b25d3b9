/*
 * Keeps one non-blocking IPv4 UDP socket: Create opens and binds it, and SendTo and Receive then
 * work on it. A negative m_fd means there is no socket, and sending or reading gives -1. The
 * SendTo that takes text finds the binary address first and hands over to the other one.
 */
#include "transport/client_sock.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "transport/host_lookup.h"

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
        // Without this the destructor would close the same number again, which could by then
        // belong to another open file.
        m_fd = -1;
        return false;
    }
    return true;
}

int CClientSock::SendTo(const void* data, std::size_t length, std::uint16_t port, std::string_view address,
                        int flags)
{
    const std::string text(address);
    std::string why;
    std::optional<in_addr> host = ParseDottedIPv4(text);
    // Only a text that is no dotted address costs a lookup, and an empty one is never looked up.
    if (!host && !text.empty())
        host = ResolveHostName(text, why);
    return host ? SendTo(data, length, port, *host, flags) : -1;
}

int CClientSock::SendTo(const void* data, std::size_t length, std::uint16_t port, in_addr address, int flags)
{
    if (m_fd < 0)
        return -1;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr = address;
    remote.sin_port = htons(port);
    return static_cast<int>(
        sendto(m_fd, data, length, flags, reinterpret_cast<const sockaddr*>(&remote), sizeof remote));
}

int CClientSock::Receive(void* buffer, std::size_t length, int flags)
{
    if (m_fd < 0)
        return -1;
    // A result of 0 is a datagram without content, not an end of the connection.
    return static_cast<int>(recv(m_fd, buffer, length, flags));
}
