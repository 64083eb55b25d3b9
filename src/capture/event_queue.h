#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "transport/traffic_observer.h"

// Events handed from the thread they happen on to a thread that writes them,
// with neither a lock nor an allocation per event: the sending side copies
// each report into large blocks of memory, one after another, and the
// receiving side reads them back in the same order. Blocks are reused, so a
// long recording touches the same few megabytes over and over.
//
// One thread pushes and one thread pops; either may ask whether any wait.
class EventQueue {
public:
    // What may wait at once: a receiving side that cannot keep up ends the
    // recording rather than the program's memory.
    static constexpr std::uint64_t kMostEvents = 1000000;
    static constexpr std::uint64_t kMostBytes = 256ull * 1024 * 1024;

    explicit EventQueue(std::uint64_t mostEvents = kMostEvents, std::uint64_t mostBytes = kMostBytes);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // The sending side: false, and nothing queued, where the event would
    // pass a bound. The event is published with a sequentially consistent
    // store, so a flag the sender reads after it is ordered with it.
    bool Push(const TrafficReport& report);

    // The receiving side: the oldest event copied into `event` (its room
    // reused), false when none waits.
    bool Pop(TrafficEvent& event);

    bool Empty() const { return m_published.load(std::memory_order_seq_cst) == m_popped.load(); }

private:
    struct Block;
    struct Head;

    // A block with room for `bytes` at least: a spare one where it is of the
    // usual size, else a new one.
    Block* TakeBlock(std::size_t bytes);
    void GiveBack(Block* block);

    // Each side's own state, and what it tells the other, on cache lines
    // of their own: a line both sides write would pass between the cores at
    // every event.
    static constexpr std::size_t kLine = 64;

    // The sender's own. What the receiver has taken is looked at again only
    // when the bounds seem reached.
    alignas(kLine) const std::uint64_t m_mostEvents;
    const std::uint64_t m_mostBytes;
    Block* m_write;
    std::size_t m_writeAt = 0;
    std::uint64_t m_pushed = 0;
    std::uint64_t m_pushedBytes = 0;
    std::uint64_t m_poppedSeen = 0;
    std::uint64_t m_poppedBytesSeen = 0;

    // The receiver's own. What the sender has published is looked at again
    // only when all it has seen is taken.
    alignas(kLine) Block* m_read;
    std::size_t m_readAt = 0;
    std::uint64_t m_publishedSeen = 0;

    // Told from one side to the other.
    alignas(kLine) std::atomic<std::uint64_t> m_published{0};
    alignas(kLine) std::atomic<std::uint64_t> m_popped{0};
    std::atomic<std::uint64_t> m_poppedBytes{0};

    alignas(kLine) std::mutex m_spareMutex;  // guards m_spare, taken once a block
    std::vector<Block*> m_spare;
};
