#include "log/traffic_log.h"

namespace {

// A slot keeps the room its bytes had, so a full log records without going
// to the allocator; room far beyond what the new bytes need (an old large
// arrival) is given back.
void StoreBytes(std::vector<std::uint8_t>& slot, std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t kRoomKeptAnyway = 256;
    if (slot.capacity() > kRoomKeptAnyway && slot.capacity() / 4 > bytes.size())
        slot = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    else
        slot.assign(bytes.begin(), bytes.end());
}

void Store(TrafficEvent& slot, const TrafficReport& report)
{
    slot.time = report.time;
    slot.kind = report.kind;
    slot.route = report.route;
    slot.peer.address = report.address;
    slot.peer.port = report.port;
    slot.peer.com = report.com;
    slot.peer.device.assign(report.device);
    StoreBytes(slot.bytes, report.bytes);
    slot.written = report.written;
    slot.note.assign(report.note);
}

}  // namespace

CTrafficLog::CTrafficLog(std::size_t capacity) : m_capacity(capacity == 0 ? 1 : capacity) {}

void CTrafficLog::Record(const TrafficReport& report)
{
    if (m_ring.size() < m_capacity) {
        // Until the ring is full it grows as events come, so an idle program
        // keeps no room for events it has not had. It fills from index 0.
        Store(m_ring.emplace_back(), report);
        ++m_size;
    } else {
        Store(m_ring[m_head], report);  // the oldest gives way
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
