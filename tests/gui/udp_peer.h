#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

// A real UDP peer standing in for the gateway: bound to a port on every
// local address of the test's own network namespace.
class UdpPeer {
public:
    struct Datagram {
        QByteArray bytes;
        std::uint16_t sourcePort;
    };

    explicit UdpPeer(std::uint16_t port = 8000);
    ~UdpPeer();
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    // Everything that arrives within the given time, letting the window's
    // event loop run meanwhile.
    QList<Datagram> Collect(int milliseconds = 150);
    // Milliseconds until the first datagram arrives while the window's event
    // loop runs, or -1 when none comes within the given time. It is taken.
    qint64 MillisecondsToFirst(int milliseconds);
    // A reply from this peer's port to a port of this machine.
    void SendTo(std::uint16_t port, const QByteArray& bytes);

private:
    int m_fd = -1;
};

QByteArray Hex(const char* spaced);  // "FC 01" -> bytes

// The payloads alone, in arrival order.
QList<QByteArray> Payloads(const QList<UdpPeer::Datagram>& datagrams);
