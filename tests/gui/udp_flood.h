#pragma once

#include <atomic>
#include <thread>

// A flood of datagrams of 0 to 1,499 bytes to the program's port 6500, sent
// from a thread of its own. Each datagram of 4 bytes or more starts with its
// place in the flood. Paced by a socket, it waits while that socket holds more
// than 64 KiB unread, so that none is lost before the program sees it.
class UdpFlood {
public:
    UdpFlood(int count, int pacedBy = -1);
    ~UdpFlood();
    UdpFlood(const UdpFlood&) = delete;
    UdpFlood& operator=(const UdpFlood&) = delete;

    bool Done() const { return m_done; }

private:
    std::atomic<bool> m_done{false};
    std::thread m_sender;
};
