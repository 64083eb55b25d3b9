#include "transport/tcp_stream.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "transport/windows/system_error_text.h"

namespace {

SOCKET AsSocket(SocketHandle handle) { return static_cast<SOCKET>(handle); }

// Windows Sockets counts its users: one more start for the serial lines of a
// program that may have no datagram endpoint (morvanectl to a server alone).
bool SocketsStarted()
{
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

bool Waits(SOCKET socket, bool forWriting, int ms, bool* failed = nullptr)
{
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(socket, &ready);
    fd_set trouble;
    FD_ZERO(&trouble);
    FD_SET(socket, &trouble);
    timeval wait{ms / 1000, (ms % 1000) * 1000};
    const int n = select(0, forWriting ? nullptr : &ready, forWriting ? &ready : nullptr, &trouble, &wait);
    if (failed != nullptr)
        *failed = n > 0 && FD_ISSET(socket, &trouble);
    return n > 0;
}

}  // namespace

TcpConnection ConnectTcp(const std::string& host, int port, int timeoutMs)
{
    if (!SocketsStarted())
        return {kNoSocket, "Windows Sockets did not start"};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); status != 0)
        return {kNoSocket, host + ": " + gai_strerrorA(status)};
    std::string failure = "no address";
    SocketHandle connected = kNoSocket;
    for (const addrinfo* at = found; at != nullptr && connected == kNoSocket; at = at->ai_next) {
        const SOCKET s = socket(at->ai_family, at->ai_socktype, at->ai_protocol);
        if (s == INVALID_SOCKET) {
            failure = SystemErrorText(WSAGetLastError());
            continue;
        }
        u_long nonBlocking = 1;
        ioctlsocket(s, FIONBIO, &nonBlocking);
        int error = connect(s, at->ai_addr, static_cast<int>(at->ai_addrlen)) == 0 ? 0 : WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            bool failed = false;
            if (!Waits(s, true, timeoutMs, &failed)) {
                error = WSAETIMEDOUT;
            } else {
                int size = sizeof error;
                error = 0;
                getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
                if (failed && error == 0)
                    error = WSAECONNREFUSED;
            }
        }
        if (error == 0) {
            BOOL on = TRUE;
            setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
            connected = static_cast<SocketHandle>(s);
        } else {
            failure = error == WSAETIMEDOUT ? "no answer within " + std::to_string(timeoutMs) + " ms"
                                            : SystemErrorText(static_cast<DWORD>(error));
            closesocket(s);
        }
    }
    freeaddrinfo(found);
    if (connected == kNoSocket)
        return {kNoSocket, failure};
    return {connected, {}};
}

TcpResult SendTcp(SocketHandle socket, std::string_view bytes)
{
    const int n = send(AsSocket(socket), bytes.data(), static_cast<int>(bytes.size()), 0);
    if (n >= 0)
        return {TcpStatus::Done, static_cast<std::size_t>(n), {}};
    const int error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK || error == WSAEINTR)
        return {TcpStatus::NotNow, 0, {}};
    return {TcpStatus::Failed, 0, SystemErrorText(static_cast<DWORD>(error))};
}

TcpResult ReceiveTcp(SocketHandle socket, char* buffer, std::size_t size)
{
    const int n = recv(AsSocket(socket), buffer, static_cast<int>(size), 0);
    if (n > 0)
        return {TcpStatus::Done, static_cast<std::size_t>(n), {}};
    if (n == 0)
        return {TcpStatus::Closed, 0, {}};
    const int error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK || error == WSAEINTR)
        return {TcpStatus::NotNow, 0, {}};
    return {TcpStatus::Failed, 0, SystemErrorText(static_cast<DWORD>(error))};
}

bool WaitTcp(SocketHandle socket, bool forWriting, int ms) { return Waits(AsSocket(socket), forWriting, ms < 0 ? 0 : ms); }

void CloseTcp(SocketHandle socket)
{
    if (socket != kNoSocket)
        closesocket(AsSocket(socket));
}
