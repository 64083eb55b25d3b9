#pragma once

#include <cstddef>
#include <chrono>
#include <cstdint>
#include <string>

#include "net_types.h"

struct sockaddr_in;
#include "transport/local_address.h"
#include "transport/traffic_observer.h"

// The program's one datagram endpoint: an IPv4 UDP socket bound to a local
// port on every local address, non-blocking. Destroying it closes the socket.
class CClientSock {
public:
    static constexpr std::uint16_t kLocalPort = 6500;
    static constexpr std::uint16_t kGatewayPort = 8000;
    // What the socket asks of the system for arrivals waiting to be read.
    static constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;
    // Sends go to directly attached networks only.
    static constexpr int kDontRoute = kDontRouteFlag;

    CClientSock() = default;
    ~CClientSock();
    CClientSock(const CClientSock&) = delete;
    CClientSock& operator=(const CClientSock&) = delete;

    // Whether anybody reads what arrives: an endpoint that only sends (a
    // command-line run) asks the system for no room or records for arrivals.
    enum class Arrivals { Read, Unread };

    // Creates and binds the socket, without address reuse, so a port that
    // another program holds fails. On failure the endpoint holds no socket.
    bool Create(std::uint16_t localPort, Arrivals arrivals = Arrivals::Read);

    // One datagram to port of an address already converted or looked up
    // (host names are looked up away from the window's thread, see
    // HostLookups), reported to the observer as sent or failed on the route.
    int SendTo(const void* data, std::size_t length, std::uint16_t port, in_addr address, int flags,
               CommandRoute route = CommandRoute::Gateway);

    // The same datagram `copies` times back to back, in as few system calls
    // as the system allows, each reported as SendTo reports it: how many went
    // out before the first that failed (its error in LastError()).
    int SendCopiesTo(const void* data, std::size_t length, std::uint16_t port, in_addr address, int flags,
                     CommandRoute route, int copies);

    // Reads one datagram into buffer; a longer datagram is consumed whole.
    // The observer sees the whole datagram and its sender. -1 when none is
    // waiting; the observer is then also told every datagram the system has
    // dropped unread so far, those of a burst's end included.
    int Receive(void* buffer, std::size_t length, int flags);

    // What waits, up to `most` datagrams a call, each told to the observer as
    // Receive tells it: how the window takes its arrivals as they come.
    void ReadArrivals(int most = 32)
    {
        unsigned char head[17];
        for (int read = 0; read < most; ++read)
            if (Receive(head, sizeof head, 0) < 0)
                break;
    }

    // Who is told of every datagram sent, failed and received; none by default.
    void SetObserver(ITrafficObserver* observer) { m_observer = observer; }
    // Who is also told of what arrives and of the system's errors (a run
    // watching for its devices' evidence); none by default.
    void SetWatcher(ITrafficObserver* watcher) { m_watcher = watcher; }

    // The system's error of the last failed Create or SendTo (-1: there was no socket).
    int LastError() const { return m_lastError; }

    // The socket for readiness notifications, kNoSocket when none.
    SocketHandle Handle() const { return m_fd; }

private:
    // What the observer is told of a send (failed: the system's error, -1
    // for no socket) and of an arrival; the same on every platform.
    void ReportSend(const void* data, std::size_t length, std::uint16_t port, in_addr address, CommandRoute route,
                    bool sent, int error);
    // The same at a time already read: copies that left in one call share it.
    void ReportSend(const void* data, std::size_t length, std::uint16_t port, in_addr address, CommandRoute route,
                    bool sent, int error, std::chrono::system_clock::time_point when);
    // `to`: the address it was sent to where the system says (0: ask for
    // the route to the sender instead).
    void ReportArrival(const sockaddr_in& from, std::uint32_t to, const void* data, std::size_t length);
    // Errors the system queued for datagrams sent, each told to the
    // observer as a failure on the gateway route for the address it was
    // sent to: how many were read.
    int ReadErrors();
    // Whether a send's error may be an earlier datagram's, left pending.
    static bool IsReportedLater(int error);
    // What the observer is told of a datagram that reached nobody, in the system's words.
    void ReportUnreachable(const sockaddr_in& to, const std::string& why);
    // The IPv4 socket address of a peer.
    static sockaddr_in PeerAddress(in_addr address, std::uint16_t port);
    // The system's running count of datagrams it dropped unread, told to the
    // observer when it has grown (the count an arrival carries may be older).
    void ReportDroppedUnread(std::uint32_t total);

    SocketHandle m_fd = kNoSocket;
    ITrafficObserver* m_observer = nullptr;
    ITrafficObserver* m_watcher = nullptr;
    int m_lastError = 0;
    std::uint16_t m_localPort = 0;
    std::uint32_t m_droppedUnread = 0;
    LocalAddresses m_localAddresses;  // for the observer's record of each datagram
};

// Why a send failed, from the system's error (-1: there is no socket), with
// a hint where the cause is usually the set-up.
std::string SendFailureReason(int error);
// Why the program's port could not be taken, from the system's error.
std::string BindFailureReason(int error, std::uint16_t port);

#ifdef _WIN32
// Windows Sockets loaded: the Windows program's first step, said in a box
// when it fails. POSIX systems have no socket library to load.
bool SocketLibraryStartup();
#endif
