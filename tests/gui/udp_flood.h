#pragma once

#include <atomic>
#include <thread>

// A flood of datagrams to the program's port 6500, sent from a thread of its
// own: of 0 to 1,499 bytes, or all of one size. Each datagram of 4 bytes or
// more starts with its place in the flood. Paced by a socket, it waits while
// that socket holds more than 64 KiB unread, so that none is lost before the
// program sees it; or it keeps a rate of so many datagrams a second.
class UdpFlood {
public:
    static constexpr int kLargestDatagram = 65507;

    explicit UdpFlood(int count, int pacedBy = -1, int size = -1, int perSecond = 0);
    ~UdpFlood();
    UdpFlood(const UdpFlood&) = delete;
    UdpFlood& operator=(const UdpFlood&) = delete;

    bool Done() const { return m_done; }

private:
    std::atomic<bool> m_done{false};
    std::thread m_sender;
};
