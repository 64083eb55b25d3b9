#include "log/traffic_log.h"

#include <algorithm>

#include "base/hot_path.h"

namespace {

void GiveBack(std::vector<std::uint8_t>& bytes) { std::vector<std::uint8_t>().swap(bytes); }

}  // namespace

TrafficLogStore::TrafficLogStore(std::size_t capacity, std::size_t byteBudget)
    : m_capacity(capacity == 0 ? 1 : capacity), m_byteBudget(byteBudget)
{
}

// A slot keeps the room its bytes had, so a full log records without going
// to the allocator; room far beyond what the new bytes need (an old large
// arrival) is given back. The room counts against the budget.
//
// A slot given room is given at least kSmallestRoom: every command the
// program sends, datagram or frame, fits in it, so a session that sends
// frames after short datagrams (a log full of them) goes to the allocator
// once per slot, not once per frame. The allocator hands out no smaller
// block for a few bytes, so the room costs no memory.
MORVANE_HOT_PATH void TrafficLogStore::StoreBytes(TrafficEvent& slot, std::span<const std::uint8_t> bytes, std::size_t keep)
{
    constexpr std::size_t kRoomKeptAnyway = 256;
    constexpr std::size_t kSmallestRoom = 24;
    const auto kept = bytes.first(keep);
    // The common case: the slot's room holds the bytes and is not far too large; its room, and so the budget, stay.
    if (keep <= slot.bytes.capacity() && slot.bytes.capacity() <= kRoomKeptAnyway) {
        slot.bytes.assign(kept.begin(), kept.end());
        return;
    }
    m_keptBytes -= slot.bytes.capacity();
    if (slot.bytes.capacity() > kRoomKeptAnyway && slot.bytes.capacity() / 4 > keep) {
        slot.bytes = std::vector<std::uint8_t>(kept.begin(), kept.end());
    } else {
        if (slot.bytes.capacity() < keep)
            slot.bytes.reserve(m_keptBytes + kSmallestRoom <= m_byteBudget ? std::max(keep, kSmallestRoom) : keep);
        slot.bytes.assign(kept.begin(), kept.end());
    }
    m_keptBytes += slot.bytes.capacity();
}

MORVANE_HOT_PATH void TrafficLogStore::DropOldest(bool keepRoom)
{
    TrafficEvent& oldest = Slot(0);
    if (!keepRoom) {
        m_keptBytes -= oldest.bytes.capacity();
        GiveBack(oldest.bytes);
    }
    m_head = Wrapped(m_head + 1);
    --m_size;
    ++m_first;
    ++m_dropped;
    if (m_smallUpTo > 0)
        --m_smallUpTo;
}

void TrafficLogStore::MakeRoom(std::size_t needed)
{
    // Large old payloads are cut first, oldest first: one pass over the log
    // in all, since a cut event stays small until it leaves.
    while (m_keptBytes + needed > m_byteBudget && m_smallUpTo < m_size) {
        TrafficEvent& event = Slot(m_smallUpTo++);
        if (event.bytes.capacity() <= kCutKeeps)
            continue;
        m_keptBytes -= event.bytes.capacity();
        const std::size_t keep = std::min(event.bytes.size(), kCutKeeps);
        if (keep < event.bytes.size())
            ++m_cut;
        event.bytes = std::vector<std::uint8_t>(event.bytes.begin(), event.bytes.begin() + static_cast<std::ptrdiff_t>(keep));
        m_keptBytes += event.bytes.capacity();
    }
    while (m_keptBytes + needed > m_byteBudget && m_size > 0)
        DropOldest(false);
}

MORVANE_HOT_PATH void TrafficLogStore::Record(const TrafficReport& report)
{
    if (m_recorder != nullptr)
        m_recorder->Record(report);
    // A full ring: the oldest gives way, and its slot, with its room, takes the new event.
    if (m_size == m_capacity)
        DropOldest(true);
    // The ring grows from index 0 until it is full, so an idle program keeps
    // no room for events it has not had.
    const std::size_t index = Wrapped(m_head + m_size);
    if (index == m_ring.size())
        m_ring.emplace_back();
    TrafficEvent& slot = m_ring[index];

    const std::size_t length = report.bytes.size();
    std::size_t keep = length;
    const std::size_t room = slot.bytes.capacity();
    if (keep > room && m_keptBytes + (keep - room) > m_byteBudget) {
        m_keptBytes -= room;
        GiveBack(slot.bytes);
        MakeRoom(std::min(keep, m_byteBudget));
        keep = std::min(keep, m_byteBudget - std::min(m_keptBytes, m_byteBudget));
        if (keep < length)
            ++m_cut;
    }
    AssignAllButBytes(slot, report);
    StoreBytes(slot, report.bytes, keep);
    ++m_size;
    FetchAhead();
    if (m_listener)
        m_listener();
}

// In a full ring the next events go into the oldest slots, long out of the
// processor's cache: they are fetched now, so that recording the next
// events does not wait for memory. The slot after next is fetched, and the
// bytes of the next one, whose slot was fetched by the event before.
MORVANE_HOT_PATH void TrafficLogStore::FetchAhead() const
{
    if (m_size != m_capacity || m_ring.size() != m_capacity)
        return;
    const TrafficEvent& next = m_ring[m_head];
    if (const std::uint8_t* bytes = next.bytes.data())
        __builtin_prefetch(bytes, 1);
    const auto* afterNext = reinterpret_cast<const char*>(&m_ring[Wrapped(m_head + 1)]);
    for (std::size_t line = 0; line < sizeof(TrafficEvent); line += 64)
        __builtin_prefetch(afterNext + line, 1);
}

std::vector<TrafficEvent> TrafficLogStore::Snapshot() const
{
    std::vector<TrafficEvent> events;
    events.reserve(m_size);
    for (std::size_t i = 0; i < m_size; ++i)
        events.push_back(At(i));
    return events;
}

std::vector<TrafficEvent> TrafficLogStore::SnapshotFrom(std::uint64_t first) const
{
    std::vector<TrafficEvent> events;
    for (std::size_t i = first > m_first ? static_cast<std::size_t>(first - m_first) : 0; i < m_size; ++i)
        events.push_back(At(i));
    return events;
}

void TrafficLogStore::NoteArrivalsDroppedUnread(std::uint64_t total)
{
    if (total == m_droppedUnreadTotal)
        return;
    m_droppedUnreadTotal = total;
    if (m_listener)
        m_listener();
}

void TrafficLogStore::Clear()
{
    decltype(m_ring)().swap(m_ring);
    m_first += m_size;
    m_head = 0;
    m_size = 0;
    m_keptBytes = 0;
    m_smallUpTo = 0;
    m_dropped = 0;
    m_cut = 0;
    m_droppedUnreadAtClear = m_droppedUnreadTotal;
    ++m_generation;
    if (m_listener)
        m_listener();
}
