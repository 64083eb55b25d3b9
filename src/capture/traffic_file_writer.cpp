#include "capture/traffic_file_writer.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace {

// Written events go back for reuse, those of modest size and not too many.
constexpr std::size_t kMostSpare = 4096;
constexpr std::size_t kLargestSpare = 2048;

}  // namespace

CTrafficFileWriter::~CTrafficFileWriter()
{
    if (!m_writer.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_writer.join();
}

bool CTrafficFileWriter::Open(const std::string& path, std::string& why, TrafficFileFormat format)
{
    if (!m_file.Create(path, why))
        return false;
    m_path = path;
    m_encoder = MakeTrafficEncoder(format);
    m_piece.clear();
    m_encoder->Begin(m_piece);
    if (!m_file.Append(m_piece)) {
        why = m_failure = m_file.Failure();
        m_failed = true;
        return false;
    }
    if (m_writing == Writing::Beside)
        m_writer = std::thread([this] { WriteBeside(); });
    return true;
}

std::string CTrafficFileWriter::Failure() const
{
    const std::lock_guard lock(m_mutex);
    return m_failure;
}

void CTrafficFileWriter::Record(const TrafficReport& report)
{
    if (!m_encoder || m_failed.load(std::memory_order_relaxed))
        return;
    if (m_writing == Writing::Immediate) {
        const TrafficEvent event = EventOf(report);
        Write({&event, 1});
        return;
    }
    // Events the disk has not taken yet, at most: a disk that cannot keep up
    // with a flood ends the recording rather than the program's memory.
    constexpr std::size_t kMostPending = 1000000;
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_pending.size() >= kMostPending) {
            m_failure = m_path + ": the disk does not keep up with the events; the recording stops here, every event "
                                 "before it is kept";
            m_failed = true;
            return;
        }
        // An event the writer is done with takes the new one, in the room it
        // has: no allocation here, and none freed on the other thread.
        if (m_spare.empty()) {
            m_pending.push_back(EventOf(report));
        } else {
            m_pending.push_back(std::move(m_spare.back()));
            m_spare.pop_back();
            TrafficEvent& event = m_pending.back();
            AssignAllButBytes(event, report);
            // Grown once to the room a spare event may have, it takes any
            // datagram after without growing again.
            if (event.bytes.capacity() < report.bytes.size())
                event.bytes.reserve(std::max(report.bytes.size(), kLargestSpare));
            event.bytes.assign(report.bytes.begin(), report.bytes.end());
        }
        wake = m_writerWaits;
    }
    // The writer is told only when it waits: while it writes, it finds the
    // new event when it looks again, and the sender pays no system call.
    if (wake)
        m_wake.notify_one();
}

void CTrafficFileWriter::Write(std::span<const TrafficEvent> batch)
{
    // The events of a batch go to the system together, a megabyte at most a
    // write: a system call each would cost the sender's core more than the
    // encoding. Each still ends whole: the file is cut back to the last
    // whole event where the disk takes a write only in part.
    constexpr std::size_t kMostWrite = 1024 * 1024;
    auto next = batch.begin();
    while (next != batch.end() && !m_failed.load()) {
        m_piece.clear();
        m_ends.clear();
        for (; next != batch.end() && m_piece.size() < kMostWrite; ++next) {
            m_encoder->Add(*next, m_piece);
            if (m_ends.empty() || m_piece.size() > m_ends.back())
                m_ends.push_back(m_piece.size());
        }
        const std::size_t written = m_file.AppendPieces(m_piece, m_ends);
        m_events.fetch_add(written);
        if (written < m_ends.size()) {
            const std::lock_guard lock(m_mutex);
            m_failure = m_file.Failure() + "; the recording stops here, every event before it is kept";
            m_failed = true;
        }
    }
}

void CTrafficFileWriter::WriteBeside()
{
    // After each batch the writer looks again a moment later before it
    // waits to be told: in a burst, the sender never pays for waking it.
    constexpr auto kLookAgain = std::chrono::microseconds(500);
    std::vector<TrafficEvent> batch;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (m_pending.empty() && !m_stopping) {
                lock.unlock();
                std::this_thread::sleep_for(kLookAgain);
                lock.lock();
            }
            m_writerWaits = true;
            m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            m_writerWaits = false;
            if (m_pending.empty())
                return;  // stopping, and every event written
            batch.swap(m_pending);
        }
        Write(batch);
        // Written events go back for reuse (see kMostSpare), all of them while
        // there is room: an event freed here that the sender then makes anew
        // costs the sender an allocation and both threads the allocator's lock.
        std::erase_if(batch, [](const TrafficEvent& event) { return event.bytes.capacity() > kLargestSpare; });
        if (batch.size() > kMostSpare)
            batch.resize(kMostSpare);
        {
            const std::lock_guard lock(m_mutex);
            if (m_spare.empty()) {
                m_spare.swap(batch);
            } else {
                const std::size_t room = kMostSpare - std::min(kMostSpare, m_spare.size());
                const auto take = static_cast<std::ptrdiff_t>(std::min(room, batch.size()));
                m_spare.insert(m_spare.end(), std::make_move_iterator(batch.begin()),
                               std::make_move_iterator(batch.begin() + take));
            }
        }
        batch.clear();
    }
}
