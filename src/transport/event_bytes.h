#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <span>
#include <vector>

// A traffic event's bytes: its own, or a view of memory its keeper owns (the
// traffic log keeps every payload in a few large blocks of its own, and its
// events look at them). A copy always has bytes of its own, so a snapshot of
// the log outlives the log; a move keeps what it moves, view or not.
class EventBytes {
public:
    using value_type = std::uint8_t;
    using const_iterator = const std::uint8_t*;
    using iterator = const std::uint8_t*;

    EventBytes() = default;
    EventBytes(std::vector<std::uint8_t> bytes) : m_own(std::move(bytes)) { PointAtOwn(); }  // NOLINT: as a vector
    EventBytes(std::initializer_list<std::uint8_t> bytes) : m_own(bytes) { PointAtOwn(); }
    EventBytes(const EventBytes& other) : m_own(other.begin(), other.end()) { PointAtOwn(); }
    EventBytes(EventBytes&& other) noexcept { *this = std::move(other); }
    EventBytes& operator=(const EventBytes& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    EventBytes& operator=(EventBytes&& other) noexcept
    {
        if (this == &other)
            return *this;
        if (other.Viewing()) {
            m_own.clear();
            m_data = other.m_data;
            m_size = other.m_size;
        } else {
            m_own = std::move(other.m_own);
            PointAtOwn();
        }
        other.m_own.clear();
        other.PointAtOwn();
        return *this;
    }
    EventBytes& operator=(std::vector<std::uint8_t> bytes)
    {
        m_own = std::move(bytes);
        PointAtOwn();
        return *this;
    }
    EventBytes& operator=(std::initializer_list<std::uint8_t> bytes)
    {
        m_own = bytes;
        PointAtOwn();
        return *this;
    }

    // Looks at bytes someone else keeps, for as long as they keep them; the
    // room of its own, if any, stays for later.
    void View(std::span<const std::uint8_t> bytes)
    {
        m_own.clear();
        m_data = bytes.data();
        m_size = bytes.size();
    }

    template <typename Iterator>
    void assign(Iterator first, Iterator last)
    {
        m_own.assign(first, last);
        PointAtOwn();
    }
    void clear() { assign(begin(), begin()); }
    void reserve(std::size_t size)
    {
        MakeOwn();
        m_own.reserve(size);
        PointAtOwn();
    }
    // The room of its own; a view's is its size.
    std::size_t capacity() const { return Viewing() ? m_size : m_own.capacity(); }

    const std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const std::uint8_t* begin() const { return m_data; }
    const std::uint8_t* end() const { return m_data + m_size; }
    std::uint8_t operator[](std::size_t i) const { return m_data[i]; }
    std::uint8_t back() const { return m_data[m_size - 1]; }
    std::uint8_t at(std::size_t i) const
    {
        if (i >= m_size)
            throw std::out_of_range("EventBytes::at");
        return m_data[i];
    }
    operator std::span<const std::uint8_t>() const { return {m_data, m_size}; }  // NOLINT: read as a span

    friend bool operator==(const EventBytes& a, const EventBytes& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const EventBytes& a, const std::vector<std::uint8_t>& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    bool Viewing() const { return m_size != 0 && m_data != m_own.data(); }
    void MakeOwn()
    {
        if (Viewing())
            m_own.assign(begin(), end());
    }
    void PointAtOwn()
    {
        m_data = m_own.data();
        m_size = m_own.size();
    }

    std::vector<std::uint8_t> m_own;
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};
