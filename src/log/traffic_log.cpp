#include "log/traffic_log.h"

CTrafficLog::CTrafficLog(std::size_t capacity) : m_capacity(capacity == 0 ? 1 : capacity) {}

void CTrafficLog::Record(TrafficEvent event)
{
    if (m_ring.size() < m_capacity) {
        // Until the ring is full it grows as events come, so an idle program
        // keeps no room for events it has not had. It fills from index 0.
        m_ring.push_back(std::move(event));
        ++m_size;
    } else {
        m_ring[m_head] = std::move(event);  // the oldest gives way
        m_head = (m_head + 1) % m_capacity;
        ++m_first;
        ++m_dropped;
    }
    if (m_listener)
        m_listener();
}

void CTrafficLog::Clear()
{
    m_ring.clear();
    m_ring.shrink_to_fit();
    m_first += m_size;
    m_head = 0;
    m_size = 0;
    m_dropped = 0;
    ++m_generation;
    if (m_listener)
        m_listener();
}
