#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "transport/traffic_observer.h"

// The newest events, oldest first, in a ring of fixed capacity; what falls
// out of it is counted. Recording starts with the program whether or not
// anyone looks. Sequence numbers count every event ever recorded, so a view
// can tell what left the ring since it last looked.
class CTrafficLog : public ITrafficObserver {
public:
    static constexpr std::size_t kCapacity = 100000;

    explicit CTrafficLog(std::size_t capacity = kCapacity);

    void Record(const TrafficReport& report) override;
    void Clear();

    std::size_t Size() const { return m_size; }
    // Event i, 0 the oldest kept.
    const TrafficEvent& At(std::size_t i) const { return m_ring[(m_head + i) % m_capacity]; }
    // Events that fell out of the ring since the last clear.
    std::uint64_t Dropped() const { return m_dropped; }
    // Sequence number of At(0); the next event gets FirstSequence() + Size().
    std::uint64_t FirstSequence() const { return m_first; }
    std::uint64_t Generation() const { return m_generation; }  // changes at every clear

    // Called after every change; the view gathers them into one update per turn.
    void SetChangeListener(std::function<void()> listener) { m_listener = std::move(listener); }

private:
    std::size_t m_capacity;
    std::vector<TrafficEvent> m_ring;
    std::size_t m_head = 0;
    std::size_t m_size = 0;
    std::uint64_t m_first = 0;
    std::uint64_t m_dropped = 0;
    std::uint64_t m_generation = 0;
    std::function<void()> m_listener;
};
