#include "transport/tcp_stream.h"

#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "net_api.h"

TcpConnection ConnectTcp(const std::string& host, int port, int timeoutMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); status != 0)
        return {kNoSocket, host + ": " + LookupErrorText(status)};
    std::string failure = "no address";
    int connected = kNoSocket;
    for (const addrinfo* at = found; at != nullptr && connected == kNoSocket; at = at->ai_next) {
        const int fd = socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0) {
            failure = std::strerror(errno);
            continue;
        }
        int error = connect(fd, at->ai_addr, at->ai_addrlen) == 0 ? 0 : errno;
        if (error == EINPROGRESS) {
            pollfd ready{fd, POLLOUT, 0};
            const int waited = poll(&ready, 1, timeoutMs);
            socklen_t size = sizeof error;
            if (waited == 0)
                error = ETIMEDOUT;
            else if (waited < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                error = errno;
        }
        if (error == 0) {
            // Frames go out as they are written, not held back for more.
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            connected = fd;
        } else {
            failure = error == ETIMEDOUT ? "no answer within " + std::to_string(timeoutMs) + " ms" : std::strerror(error);
            close(fd);
        }
    }
    freeaddrinfo(found);
    if (connected == kNoSocket)
        return {kNoSocket, failure};
    return {connected, {}};
}

TcpResult SendTcp(SocketHandle socket, std::string_view bytes)
{
    const ssize_t n = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n >= 0)
        return {TcpStatus::Done, static_cast<std::size_t>(n), {}};
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return {TcpStatus::NotNow, 0, {}};
    return {TcpStatus::Failed, 0, std::strerror(errno)};
}

TcpResult ReceiveTcp(SocketHandle socket, char* buffer, std::size_t size)
{
    const ssize_t n = recv(socket, buffer, size, 0);
    if (n > 0)
        return {TcpStatus::Done, static_cast<std::size_t>(n), {}};
    if (n == 0)
        return {TcpStatus::Closed, 0, {}};
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return {TcpStatus::NotNow, 0, {}};
    return {TcpStatus::Failed, 0, std::strerror(errno)};
}

bool WaitTcp(SocketHandle socket, bool forWriting, int ms)
{
    pollfd ready{socket, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
    return poll(&ready, 1, ms < 0 ? 0 : ms) > 0;
}

void CloseTcp(SocketHandle socket)
{
    if (socket != kNoSocket)
        close(socket);
}
