#include "log/traffic_log.h"

#include <algorithm>
#include <cstring>

#include "base/hot_path.h"

namespace {

// Payloads are kept in chunks of a megabyte (a sixteenth of a small budget).
std::size_t ChunkSizeFor(std::size_t budget) { return std::clamp<std::size_t>(budget / 16, 4096, 1024 * 1024); }

}  // namespace

TrafficLogStore::TrafficLogStore(std::size_t capacity, std::size_t byteBudget)
    : m_capacity(capacity == 0 ? 1 : capacity),
      m_pool(ChunkSizeFor(byteBudget), byteBudget),
      m_heads(m_pool),
      m_wholes(m_pool)
{
}

MORVANE_HOT_PATH bool TrafficLogStore::Fits(std::size_t headSize, std::size_t wholeSize) const
{
    const std::size_t headChunk = headSize != 0 ? m_heads.NewChunkFor(headSize) : 0;
    const std::size_t wholeChunk = wholeSize != 0 ? m_wholes.NewChunkFor(wholeSize) : 0;
    if (headChunk == 0 && wholeChunk == 0)
        return true;
    const std::size_t growth = (headChunk != 0 ? m_pool.GrowthFor(headChunk) : 0) +
                               (wholeChunk != 0 ? m_pool.GrowthFor(wholeChunk, headChunk) : 0);
    return m_pool.Fits(growth);
}

bool TrafficLogStore::CutOldestWhole()
{
    while (m_cutUpTo < m_size && m_ring[Index(m_cutUpTo)].places.whole == nullptr)
        ++m_cutUpTo;
    if (m_cutUpTo == m_size)
        return false;
    const std::size_t index = Index(m_cutUpTo++);
    BytePlaces& places = m_ring[index].places;
    m_wholes.Remove(places.whole, places.wholeSize);
    places.whole = nullptr;
    places.wholeSize = 0;
    m_ring[index].event.bytes.View({places.head, places.headSize});
    ++m_cut;
    return true;
}

MORVANE_HOT_PATH void TrafficLogStore::DropOldest()
{
    BytePlaces& oldest = m_ring[m_head].places;
    m_heads.Remove(oldest.head, oldest.headSize);
    if (oldest.whole != nullptr)
        m_wholes.Remove(oldest.whole, oldest.wholeSize);
    oldest = {};
    m_ring[m_head].event.bytes.View({});
    m_head = Wrapped(m_head + 1);
    --m_size;
    ++m_first;
    ++m_dropped;
    if (m_cutUpTo > 0)
        --m_cutUpTo;
}

bool TrafficLogStore::MakeRoom(std::size_t headSize, std::size_t wholeSize)
{
    // Large old payloads are cut first, oldest first; a chunk goes back once
    // all that was in it has been cut or has left.
    while (!Fits(headSize, wholeSize)) {
        if (CutOldestWhole())
            continue;
        if (m_size == 0)
            return false;
        DropOldest();
    }
    return true;
}

MORVANE_HOT_PATH void TrafficLogStore::Record(const TrafficReport& report)
{
    if (m_recorder != nullptr)
        m_recorder->Record(report);
    // A full ring: the oldest gives way, and its slot takes the new event.
    if (m_size == m_capacity)
        DropOldest();
    // The ring grows from index 0 until it is full, so an idle program keeps
    // no room for events it has not had.
    const std::size_t index = Index(m_size);
    if (index == m_ring.size())
        m_ring.emplace_back();
    TrafficEvent& slot = m_ring[index].event;
    BytePlaces& places = m_ring[index].places;

    const std::size_t length = report.bytes.size();
    std::size_t headSize = std::min(length, kCutKeeps);
    std::size_t wholeSize = length > kCutKeeps ? length : 0;
    if (!Fits(headSize, wholeSize) && !MakeRoom(headSize, wholeSize)) {
        // Not even an empty log holds all of it: what fits of it.
        wholeSize = 0;
        if (!Fits(headSize, 0))
            headSize = 0;
    }
    std::uint8_t* head = headSize != 0 ? m_heads.Append(headSize) : nullptr;
    std::uint8_t* whole = wholeSize != 0 ? m_wholes.Append(wholeSize) : nullptr;
    if (head != nullptr)
        std::memcpy(head, report.bytes.data(), headSize);
    if (whole != nullptr)
        std::memcpy(whole, report.bytes.data(), wholeSize);
    places = {head, head != nullptr ? static_cast<std::uint32_t>(headSize) : 0u, whole,
              whole != nullptr ? static_cast<std::uint32_t>(wholeSize) : 0u};
    AssignAllButBytes(slot, report);
    slot.bytes.View(whole != nullptr ? std::span<const std::uint8_t>(whole, places.wholeSize)
                                     : std::span<const std::uint8_t>(head, places.headSize));
    if (slot.bytes.size() < length)
        ++m_cut;
    ++m_size;
    FetchAhead();
    if (m_listener)
        m_listener();
}

// In a full ring the next events go into the oldest slots, long out of the
// processor's cache: a slot a few events ahead is fetched now, so that by
// the time an event goes into it its memory is at hand. The bytes go to the
// end of a chunk, in order, which the processor fetches ahead by itself.
MORVANE_HOT_PATH void TrafficLogStore::FetchAhead() const
{
    constexpr std::size_t kAhead = 4;
    if (m_size != m_capacity || m_ring.size() != m_capacity || m_capacity <= kAhead)
        return;
    const std::size_t ahead = Wrapped(m_head + kAhead);
    const auto* slot = reinterpret_cast<const char*>(&m_ring[ahead]);
    for (std::size_t line = 0; line < sizeof(Slot); line += 64)
        __builtin_prefetch(slot + line, 1);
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
    m_heads.Clear();
    m_wholes.Clear();
    m_pool.Release();
    m_first += m_size;
    m_head = 0;
    m_size = 0;
    m_cutUpTo = 0;
    m_dropped = 0;
    m_cut = 0;
    m_droppedUnreadAtClear = m_droppedUnreadTotal;
    ++m_generation;
    if (m_listener)
        m_listener();
}
