#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// A first-in, first-out queue whose slots are kept for reuse: an item pushed
// is assigned into a slot that held an earlier one, so the item's own memory
// (a string's characters) is taken from the allocator once per slot, not once
// per push. Grows only when it is full.
template <typename T>
class ReusedSlots {
public:
    explicit ReusedSlots(std::size_t capacity) : m_slots(capacity == 0 ? 1 : capacity) {}

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T& front() { return m_slots[m_first]; }
    void pop_front()
    {
        m_first = Next(m_first);
        --m_size;
    }
    void clear()
    {
        m_first = 0;
        m_size = 0;
    }
    // The slot behind the newest, still holding an earlier item: the caller
    // assigns every field of it.
    T& push_back()
    {
        if (m_size == m_slots.size())
            Grow();
        T& slot = m_slots[Wrapped(m_first + m_size)];
        ++m_size;
        return slot;
    }

private:
    // A place is never two rounds past the first slot: a subtraction, not a division.
    std::size_t Wrapped(std::size_t place) const { return place >= m_slots.size() ? place - m_slots.size() : place; }
    std::size_t Next(std::size_t place) const { return Wrapped(place + 1); }
    void Grow()
    {
        std::vector<T> larger(2 * m_slots.size());
        for (std::size_t i = 0; i < m_size; ++i)
            larger[i] = std::move(m_slots[Wrapped(m_first + i)]);
        m_slots = std::move(larger);
        m_first = 0;
    }

    std::vector<T> m_slots;
    std::size_t m_first = 0;
    std::size_t m_size = 0;
};
