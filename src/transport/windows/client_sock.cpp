#include "transport/client_sock.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

// The flag's value is written out in the shared header; the build stops here if it differs from
// the one sendto expects on Windows.
static_assert(kDontRouteFlag == MSG_DONTROUTE);

namespace {

SOCKET AsSocket(SocketHandle handle) { return static_cast<SOCKET>(handle); }

}  // namespace

bool SocketLibraryStartup()
{
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

CClientSock::~CClientSock()
{
    if (m_fd != kNoSocket)
        closesocket(AsSocket(m_fd));
}

bool CClientSock::Create(std::uint16_t localPort, Arrivals arrivals)
{
    const SOCKET created = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (created == INVALID_SOCKET) {
        m_lastError = WSAGetLastError();
        return false;
    }
    // A port another program holds must fail here, whatever that program asked for.
    BOOL exclusive = TRUE;
    setsockopt(created, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    u_long nonBlocking = 1;
    ioctlsocket(created, FIONBIO, &nonBlocking);
    if (arrivals == Arrivals::Read) {
        // Room for bursts while the window is busy.
        const int receiveBuffer = kReceiveBufferBytes;
        setsockopt(created, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBuffer),
                   sizeof receiveBuffer);
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(localPort);
    if (bind(created, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        m_lastError = WSAGetLastError();
        closesocket(created);
        return false;
    }
    m_fd = static_cast<SocketHandle>(created);
    m_localPort = localPort;
    if (localPort == 0) {
        // The port the system chose.
        sockaddr_in bound{};
        socklen_t boundLength = sizeof bound;
        if (getsockname(created, reinterpret_cast<sockaddr*>(&bound), &boundLength) == 0)
            m_localPort = ntohs(bound.sin_port);
    }
    return true;
}

int CClientSock::SendTo(const void* data, std::size_t length, std::uint16_t port, in_addr address, int flags,
                        CommandRoute route)
{
    const sockaddr_in remote = PeerAddress(address, port);
    const int sent = m_fd == kNoSocket ? SOCKET_ERROR
                                       : sendto(AsSocket(m_fd), static_cast<const char*>(data), static_cast<int>(length),
                                                flags, reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
    // Fetched before the observer runs, since its own system calls could change it. It means
    // something only when the send failed; -1 marks a missing socket, which SendFailureReason
    // words separately from system errors.
    const int error = m_fd == kNoSocket ? -1 : WSAGetLastError();
    if (sent == SOCKET_ERROR)
        m_lastError = error;
    ReportSend(data, length, port, address, route, sent != SOCKET_ERROR, error);
    return sent;
}

int CClientSock::SendCopiesTo(const void* data, std::size_t length, std::uint16_t port, in_addr address, int flags,
                               CommandRoute route, int copies)
{
    // Windows Sockets has no call for several datagrams: one at a time.
    int sent = 0;
    // Stops at the first failure: of 3 copies with the second refused, sent is 1 and the third is
    // not tried. SendTo has reported both attempts by then.
    while (sent < copies && SendTo(data, length, port, address, flags, route) != SOCKET_ERROR)
        ++sent;
    return sent;
}

int CClientSock::Receive(void* buffer, std::size_t length, int flags)
{
    if (m_fd == kNoSocket)
        return -1;
    // One read: the whole datagram for the observer, its head for the caller.
    static char whole[65536];
    sockaddr_in from{};
    int n = SOCKET_ERROR;
    for (;;) {
        from = {};
        int fromLength = sizeof from;
        n = recvfrom(AsSocket(m_fd), whole, sizeof whole, flags, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n != SOCKET_ERROR)
            break;
        // Windows says an ICMP port unreachable for a datagram sent here, on
        // the next read, with the address it was sent to; it says nothing of
        // a host that does not answer address resolution.
        const int error = WSAGetLastError();
        if (error != WSAECONNRESET)
            return -1;
        if (from.sin_addr.s_addr != 0)
            ReportUnreachable(from, "could not be reached: " + SendFailureReason(error) +
                                        " (ICMP port unreachable: nothing takes datagrams on its port 8000)");
    }
    const auto count = static_cast<std::size_t>(n);
    ReportArrival(from, 0, whole, count);
    std::memcpy(buffer, whole, std::min(length, count));
    return static_cast<int>(std::min(length, count));
}

int CClientSock::ReadErrors() { return 0; }

bool CClientSock::IsReportedLater(int) { return false; }

std::string SendFailureReason(int error)
{
    if (error < 0)
        return "no socket: port 6500 could not be bound at start-up";
    char text[256] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(error), 0,
                   text, sizeof text, nullptr);
    std::string reason = text[0] != '\0' ? text : "Windows Sockets error " + std::to_string(error);
    // System messages end in a line break, which would split the hint added below or the caller's
    // sentence.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    if (error == WSAENETUNREACH || error == WSAEHOSTUNREACH)
        reason += "; the gateway must be on this computer's own network, since datagrams are sent without routing";
    return reason;
}

std::string BindFailureReason(int error, std::uint16_t port)
{
    // Windows answers WSAEACCES, not WSAEADDRINUSE, when the port's holder bound it for exclusive
    // use, as Create does.
    if (error == WSAEADDRINUSE || error == WSAEACCES)
        return "port " + std::to_string(port) + " is in use (Morvane's window or another morvanectl sends from it)";
    return "port " + std::to_string(port) + " could not be taken: " + SendFailureReason(error);
}
