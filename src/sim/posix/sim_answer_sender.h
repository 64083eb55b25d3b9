#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include <netinet/in.h>

// Sends the simulated gateways' answers on a thread of its own, so that the
// simulator takes in the next datagrams while the system delivers the
// answers (on loopback that delivery costs the sender as much as the
// datagram cost the peer that sent it). Answers go out in the order given,
// a batch in one system call; batches that find the thread too far behind
// are dropped, as a busy device's answers would be. With fewer than three
// processors to run on, a thread would only take turns with the intake, so
// the batches are sent where they are handed.
class SimAnswerSender {
public:
    static constexpr std::size_t kBatch = 64;

    SimAnswerSender() = default;
    SimAnswerSender(const SimAnswerSender&) = delete;
    SimAnswerSender& operator=(const SimAnswerSender&) = delete;
    ~SimAnswerSender() { Stop(); }

    // Answers go out through fd, which must stay open while this lives.
    void Start(int fd);
    // An answer from the gateway at `from` (host byte order) to `to`; kept
    // until Hand, which a full batch calls itself.
    void Answer(std::uint32_t from, const sockaddr_in& to, std::span<const std::uint8_t> payload);
    // Gives the answers kept to the thread.
    void Hand();
    // Sends what it was given, then ends the thread (before the socket closes).
    void Stop();

private:
    struct Answered {
        std::uint32_t from = 0;
        sockaddr_in to{};
        std::size_t offset = 0;  // into the batch's bytes
        std::size_t size = 0;
    };
    struct Batch {
        std::vector<Answered> answers;
        std::vector<std::uint8_t> bytes;
    };
    // Batches waiting for the thread at most; more are dropped.
    static constexpr std::size_t kMostWaiting = 64;

    void SendLoop();
    void Send(const Batch& batch) const;

    int m_fd = -1;
    bool m_threaded = false;
    Batch m_filling;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Batch> m_waiting;  // guarded by m_lock
    std::vector<Batch> m_spare;   // sent batches, their room kept; guarded by m_lock
    bool m_ending = false;        // guarded by m_lock
    std::thread m_thread;
};
