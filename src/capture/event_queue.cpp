/*
 * Carries events from one sending thread to one receiving thread through a linked chain of byte
 * blocks. Push packs a report's fixed part, texts and bytes at the write offset, then raises the
 * published count. Pop compares that count with what it has taken, follows the chain and rebuilds
 * the event. Emptied blocks return through a small mutex-guarded pool that TakeBlock draws from,
 * and the running totals of both sides keep what waits within the bounds.
 */
#include "capture/event_queue.h"

#include <cstring>
#include <limits>
#include <memory>

namespace {

// Most events fit a block many hundred times over; a larger one gets a
// block of its own size.
constexpr std::size_t kBlockBytes = 1024 * 1024;
// Blocks kept for reuse: enough for a burst to go round without the allocator.
constexpr std::size_t kMostSpareBlocks = 4;
// The largest value there is, which no read offset reaches, so the receiver stays in a block until
// the sender closes it.
constexpr std::size_t kOpen = std::numeric_limits<std::size_t>::max();

}  // namespace

struct EventQueue::Block {
    explicit Block(std::size_t bytes) : data(new std::byte[bytes]), size(bytes) {}
    std::unique_ptr<std::byte[]> data;
    std::size_t size;
    // Set by the sender when it goes on to `next`: where this block's events end.
    std::atomic<std::size_t> end{kOpen};
    std::atomic<Block*> next{nullptr};
};

// An event's fixed part; its device name, note and bytes follow it.
struct EventQueue::Head {
    std::chrono::system_clock::rep time;
    std::uint64_t written;
    std::uint64_t deviceLength;
    std::uint64_t noteLength;
    std::uint64_t bytesLength;
    std::uint32_t address;
    std::uint32_t localAddress;
    std::int32_t com;
    std::uint16_t port;
    std::uint16_t localPort;
    TrafficKind kind;
    std::optional<CommandRoute> route;
    CarriedCommand command;
};

// Both sides start on the same block. m_read is copied from m_write, so m_write must stay declared
// before it.
EventQueue::EventQueue(std::uint64_t mostEvents, std::uint64_t mostBytes)
    : m_mostEvents(mostEvents), m_mostBytes(mostBytes), m_write(new Block(kBlockBytes)), m_read(m_write)
{
}

EventQueue::~EventQueue()
{
    // Both threads must be done by now. The chain from m_read runs through every unread block to
    // m_write, whose `next` is still null; spare blocks are on no chain.
    for (Block* block = m_read; block != nullptr;) {
        Block* next = block->next.load();
        delete block;
        block = next;
    }
    for (Block* block : m_spare)
        delete block;
}

bool EventQueue::Push(const TrafficReport& report)
{
    const std::size_t bytes = sizeof(Head) + report.device.size() + report.note.size() + report.bytes.size();
    const auto passes = [&] {
        return m_pushed - m_poppedSeen >= m_mostEvents || m_pushedBytes + bytes - m_poppedBytesSeen > m_mostBytes;
    };
    // Old counts can only overstate what waits, so a pass on them holds and the receiver's atomics
    // are read just when it fails. An event larger than m_mostBytes is refused even by an empty
    // queue.
    if (passes()) {
        m_poppedSeen = m_popped.load(std::memory_order_acquire);
        m_poppedBytesSeen = m_poppedBytes.load(std::memory_order_acquire);
        if (passes())
            return false;
    }
    // An event is never split. At offset 1,048,000 an event of 1,000 bytes would end at 1,049,000,
    // past 1,048,576, so this block ends at 1,048,000 and the event starts the next one at 0.
    if (m_writeAt + bytes > m_write->size) {
        // Taken first: should the allocation throw, the chain and the offsets are unchanged.
        Block* next = TakeBlock(bytes);
        // Both told before the event is published below, so the receiver,
        // having seen it, sees them.
        m_write->end.store(m_writeAt, std::memory_order_relaxed);
        m_write->next.store(next, std::memory_order_relaxed);
        m_write = next;
        m_writeAt = 0;
    }
    const Head head{.time = report.time.time_since_epoch().count(),
                    .written = report.written,
                    .deviceLength = report.device.size(),
                    .noteLength = report.note.size(),
                    .bytesLength = report.bytes.size(),
                    .address = report.address,
                    .localAddress = report.local.address,
                    .com = report.com,
                    .port = report.port,
                    .localPort = report.local.port,
                    .kind = report.kind,
                    .route = report.route,
                    .command = report.command};
    std::byte* at = m_write->data.get() + m_writeAt;
    // Events lie back to back without padding, so a head may start at any address and is copied,
    // not accessed in place. Its members must stay trivially copyable for this.
    std::memcpy(at, &head, sizeof head);
    at += sizeof head;
    if (!report.device.empty())
        std::memcpy(at, report.device.data(), report.device.size());
    at += report.device.size();
    if (!report.note.empty())
        std::memcpy(at, report.note.data(), report.note.size());
    at += report.note.size();
    if (!report.bytes.empty())
        std::memcpy(at, report.bytes.data(), report.bytes.size());
    m_writeAt += bytes;
    m_pushedBytes += bytes;
    m_published.store(++m_pushed, std::memory_order_seq_cst);
    return true;
}

bool EventQueue::Pop(TrafficEvent& event)
{
    const std::uint64_t popped = m_popped.load(std::memory_order_relaxed);
    if (popped == m_publishedSeen) {
        m_publishedSeen = m_published.load(std::memory_order_acquire);
        if (popped == m_publishedSeen)
            return false;
    }
    // An unread event exists here, so if this block is finished its `end` and `next` are visible.
    // One step is enough, since Push puts an event in every block it opens.
    if (m_readAt == m_read->end.load(std::memory_order_relaxed)) {
        Block* done = m_read;
        m_read = done->next.load(std::memory_order_relaxed);
        m_readAt = 0;
        GiveBack(done);
    }
    const std::byte* at = m_read->data.get() + m_readAt;
    Head head;
    std::memcpy(&head, at, sizeof head);
    at += sizeof head;
    // The views point into the block, in the order Push wrote the pieces.
    const auto text = [&at](std::uint64_t length) {
        const std::string_view view(reinterpret_cast<const char*>(at), length);
        at += length;
        return view;
    };
    const std::string_view device = text(head.deviceLength);
    const std::string_view note = text(head.noteLength);
    const TrafficReport report{.time = std::chrono::system_clock::time_point(std::chrono::system_clock::duration(head.time)),
                               .kind = head.kind,
                               .route = head.route,
                               .address = head.address,
                               .port = head.port,
                               .com = head.com,
                               .device = device,
                               .local = {head.localAddress, head.localPort},
                               .bytes = {reinterpret_cast<const std::uint8_t*>(at), head.bytesLength},
                               .command = head.command,
                               .written = head.written,
                               .note = note};
    AssignAllButBytes(event, report);
    event.bytes.assign(report.bytes.begin(), report.bytes.end());
    // Must equal the sum Push used, or the next head is read from the wrong place.
    const std::size_t bytes = sizeof head + head.deviceLength + head.noteLength + head.bytesLength;
    m_readAt += bytes;
    // A plain load and store will do, as the receiver alone writes this total.
    m_poppedBytes.store(m_poppedBytes.load(std::memory_order_relaxed) + bytes, std::memory_order_release);
    m_popped.store(popped + 1, std::memory_order_release);
    return true;
}

EventQueue::Block* EventQueue::TakeBlock(std::size_t bytes)
{
    if (bytes <= kBlockBytes) {
        const std::lock_guard lock(m_spareMutex);
        if (!m_spare.empty()) {
            Block* block = m_spare.back();
            m_spare.pop_back();
            return block;
        }
    }
    return new Block(std::max(bytes, kBlockBytes));
}

void EventQueue::GiveBack(Block* block)
{
    // Reset before the block is pooled; a leftover `end` would send the receiver on too early when
    // the block is used again.
    block->end.store(kOpen, std::memory_order_relaxed);
    block->next.store(nullptr, std::memory_order_relaxed);
    if (block->size == kBlockBytes) {
        const std::lock_guard lock(m_spareMutex);
        if (m_spare.size() < kMostSpareBlocks) {
            m_spare.push_back(block);
            return;
        }
    }
    delete block;
}
