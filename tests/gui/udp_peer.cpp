/*
 * Binds one non-blocking UDP socket and uses it both to receive and to reply. The two receiving
 * methods alternate between running the Qt event loop, so that a window in the same thread can
 * work, and reading the socket. Both take datagrams off the same queue, so what one has read the
 * other will not see.
 */
#include "gui/udp_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

UdpPeer::UdpPeer(std::uint16_t port)
{
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(port);
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        qFatal("the test peer cannot bind its port");
}

UdpPeer::~UdpPeer() { close(m_fd); }

QList<UdpPeer::Datagram> UdpPeer::Collect(int milliseconds)
{
    QList<Datagram> received;
    QElapsedTimer clock;
    clock.start();
    do {
        QTest::qWait(5);
        // One wait may bring several datagrams, so read until the non-blocking call fails on an
        // empty queue. An empty datagram gives n == 0 and is kept.
        for (;;) {
            char buffer[2048];
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n = recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n < 0)
                break;
            received.append({QByteArray(buffer, static_cast<int>(n)), ntohs(from.sin_port)});
        }
    } while (clock.elapsed() < milliseconds);
    return received;
}

qint64 UdpPeer::MillisecondsToFirst(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        char buffer[2048];
        // Zero counts as an arrival too, since an empty datagram is still a datagram.
        if (recv(m_fd, buffer, sizeof buffer, 0) >= 0)
            return clock.elapsed();
    }
    return -1;
}

void UdpPeer::SendTo(std::uint16_t port, const QByteArray& bytes)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Sending from the bound socket makes the peer's own port the source port the receiver sees.
    sendto(m_fd, bytes.constData(), static_cast<size_t>(bytes.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

QByteArray Hex(const char* spaced) { return QByteArray::fromHex(QByteArray(spaced).replace(' ', "")); }

QList<QByteArray> Payloads(const QList<UdpPeer::Datagram>& datagrams)
{
    QList<QByteArray> payloads;
    for (const auto& d : datagrams)
        payloads << d.bytes;
    return payloads;
}
