#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "log/byte_fifo.h"
#include "log/large_block_allocator.h"
#include "transport/traffic_observer.h"

// The newest events, oldest first, in a ring of fixed capacity; what falls
// out of it is counted. Recording starts with the program whether or not
// anyone looks. Sequence numbers count every event ever recorded, so a view
// can tell what left the ring since it last looked.
//
// Memory is bounded in bytes as well as in events, whatever the peers send:
// the bytes kept for all events together never pass the byte budget. When a
// new event would pass it, the oldest events whose bytes are larger than
// kCutKeeps are cut to their first kCutKeeps bytes; only when every event is
// that small already does the oldest leave the ring. Each event keeps its
// true length, so a cut is always visible.
class TrafficLogStore : public ITrafficObserver {
public:
    static constexpr std::size_t kCapacity = 100000;
    // 64 MiB: about a thousand of the largest datagrams (65,507 bytes) whole.
    static constexpr std::size_t kByteBudget = 64u * 1024 * 1024;
    // Every command the program sends (260 bytes at most) fits in this
    // whole, so only large arrivals and long pasted rows are ever cut; and a
    // full ring of events this small (49 MiB) fits the budget, so with the
    // defaults the bound cuts bytes but never costs an event.
    static constexpr std::size_t kCutKeeps = 512;

    explicit TrafficLogStore(std::size_t capacity = kCapacity, std::size_t byteBudget = kByteBudget);

    void Record(const TrafficReport& report) override;
    void NoteArrivalsDroppedUnread(std::uint64_t total) override;
    // Forgets every event and gives their memory back.
    void Clear();

    std::size_t Size() const { return m_size; }
    // Event i, 0 the oldest kept.
    const TrafficEvent& At(std::size_t i) const { return m_ring[Wrapped(m_head + i)].event; }
    // A copy of the events kept now, oldest first: what a save writes while
    // the log goes on recording.
    std::vector<TrafficEvent> Snapshot() const;
    // A copy of the events kept from sequence number `first` on.
    std::vector<TrafficEvent> SnapshotFrom(std::uint64_t first) const;
    // Marks where a recording of a command set starts: the next event on.
    void SetMark() { m_mark = m_first + m_size; }
    std::uint64_t Mark() const { return m_mark; }
    // Events that fell out of the ring since the last clear.
    std::uint64_t Dropped() const { return m_dropped; }
    // Events whose bytes were cut to make room, since the last clear.
    std::uint64_t Cut() const { return m_cut; }
    // Bytes held for the events' payloads now (room included).
    std::size_t KeptBytes() const { return m_pool.Held(); }
    // Datagrams the system dropped before the program could read them, since the last clear.
    std::uint64_t ArrivalsDroppedUnread() const { return m_droppedUnreadTotal - m_droppedUnreadAtClear; }
    // Sequence number of At(0); the next event gets FirstSequence() + Size().
    std::uint64_t FirstSequence() const { return m_first; }
    std::uint64_t Generation() const { return m_generation; }  // changes at every clear

    // Who is also told of every event as it is recorded (a recording to
    // disk), before the log keeps it; none by default.
    void SetRecorder(ITrafficObserver* recorder) { m_recorder = recorder; }

    // Called after every change; the view gathers them into one update per turn.
    void SetChangeListener(std::function<void()> listener) { m_listener = std::move(listener); }

private:
    // Where an event's bytes are kept: the first kCutKeeps of them always,
    // and the whole of a longer payload until it is cut.
    struct BytePlaces {
        const std::uint8_t* head = nullptr;
        std::uint32_t headSize = 0;
        const std::uint8_t* whole = nullptr;
        std::uint32_t wholeSize = 0;
    };
    // An event and where its bytes are, side by side: one place in memory to reach.
    struct Slot {
        TrafficEvent event;
        BytePlaces places;
    };

    std::size_t Index(std::size_t i) const { return Wrapped(m_head + i); }
    // A place past the ring's end, from the head plus at most the capacity,
    // back into the ring: a subtraction where a division would cost more on
    // every event recorded.
    std::size_t Wrapped(std::size_t place) const { return place >= m_capacity ? place - m_capacity : place; }
    // Whether a head and a whole of these sizes have room within the budget now.
    bool Fits(std::size_t headSize, std::size_t wholeSize) const;
    // Makes room for them: the oldest whole payloads are cut first, then the
    // oldest events leave. False when even an empty log has none.
    bool MakeRoom(std::size_t headSize, std::size_t wholeSize);
    // The oldest event still whole keeps only its head; false when none is.
    bool CutOldestWhole();
    void DropOldest();
    void FetchAhead() const;

    std::size_t m_capacity;
    std::vector<Slot, LargeBlockAllocator<Slot>> m_ring;
    ChunkPool m_pool;
    ByteFifo m_heads;   // every event's first kCutKeeps bytes, in the events' order
    ByteFifo m_wholes;  // the whole of each longer payload not yet cut, in the events' order
    std::size_t m_head = 0;
    std::size_t m_size = 0;
    // Events 0 .. m_cutUpTo - 1 hold no whole payload of more than kCutKeeps bytes.
    std::size_t m_cutUpTo = 0;
    std::uint64_t m_first = 0;
    std::uint64_t m_dropped = 0;
    std::uint64_t m_cut = 0;
    std::uint64_t m_droppedUnreadTotal = 0;
    std::uint64_t m_droppedUnreadAtClear = 0;
    std::uint64_t m_generation = 0;
    std::uint64_t m_mark = 0;
    std::function<void()> m_listener;
    ITrafficObserver* m_recorder = nullptr;
};