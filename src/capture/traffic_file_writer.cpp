#include "capture/traffic_file_writer.h"

#include <algorithm>
#include <chrono>

TrafficFileWriter::~TrafficFileWriter()
{
    if (!m_writer.joinable())
        return;
    m_stopping = true;
    { const std::lock_guard lock(m_mutex); }  // the writer is asleep or sees m_stopping
    m_wake.notify_one();
    m_writer.join();
}

bool TrafficFileWriter::Open(const std::string& path, std::string& why, TrafficFileFormat format)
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

std::string TrafficFileWriter::Failure() const
{
    const std::lock_guard lock(m_mutex);
    return m_failure;
}

void TrafficFileWriter::Record(const TrafficReport& report)
{
    if (!m_encoder || m_failed.load(std::memory_order_relaxed))
        return;
    if (m_writing == Writing::Immediate) {
        WriteNow(EventOf(report));
        return;
    }
    if (!m_queue.Push(report)) {
        Fail(m_path + ": the disk does not keep up with the events");
        return;
    }
    // The writer is told only when it sleeps until told: while it writes, or
    // looks again moments later, it finds the new event itself and the sender
    // pays no system call. (Push publishes in order with this read; see WriteBeside.)
    if (m_writerWaits.load(std::memory_order_seq_cst)) {
        { const std::lock_guard lock(m_mutex); }
        m_wake.notify_one();
    }
}

namespace {

// Events go to the system together, a megabyte at most a write: a system
// call each would cost more than the encoding.
constexpr std::size_t kMostWrite = 1024 * 1024;

}  // namespace

void TrafficFileWriter::WriteNow(const TrafficEvent& event)
{
    m_piece.clear();
    m_ends.clear();
    AddToPiece(event);
    WritePiece();
}

bool TrafficFileWriter::WriteQueued()
{
    bool any = false;
    for (;;) {
        if (m_failed.load()) {
            while (m_queue.Pop(m_queuedEvent)) {
            }  // not written: the recording has stopped
            return any;
        }
        m_piece.clear();
        m_ends.clear();
        bool popped = false;
        while (m_piece.size() < kMostWrite && m_queue.Pop(m_queuedEvent)) {
            AddToPiece(m_queuedEvent);
            popped = true;
        }
        if (!popped)
            return any;
        any = true;
        WritePiece();
    }
}

void TrafficFileWriter::AddToPiece(const TrafficEvent& event)
{
    m_encoder->Add(event, m_piece);
    if (m_ends.empty() || m_piece.size() > m_ends.back())
        m_ends.push_back(m_piece.size());
}

void TrafficFileWriter::WritePiece()
{
    // Each event still ends whole: the file is cut back to the last whole
    // event where the disk takes a write only in part.
    const std::size_t written = m_file.AppendPieces(m_piece, m_ends);
    m_events.fetch_add(written);
    if (written < m_ends.size())
        Fail(m_file.Failure());
}

void TrafficFileWriter::Fail(const std::string& why)
{
    const std::lock_guard lock(m_mutex);
    if (m_failed)
        return;
    m_failure = why + "; the recording stops here, every event before it is kept";
    m_failed = true;
}

void TrafficFileWriter::WriteBeside()
{
    // With nothing to write, the writer looks again a moment later, and the
    // moments grow while nothing comes: in a burst the sender never pays for
    // waking it (on a machine of few cores, a wake costs a sender more than
    // recording a hundred events). Only after a while of nothing does it
    // sleep until told, so an idle program does not wake for nothing.
    constexpr auto kFirstLook = std::chrono::microseconds(500);
    constexpr auto kLongestLook = std::chrono::milliseconds(20);
    constexpr auto kSleepAfter = std::chrono::seconds(1);
    auto look = std::chrono::microseconds(kFirstLook);
    auto idle = std::chrono::microseconds(0);
    for (;;) {
        // Read first: once the writer is told to stop, nothing more is
        // recorded, so what this pass finds is all there is.
        const bool stopping = m_stopping.load();
        if (WriteQueued()) {
            look = kFirstLook;
            idle = {};
            continue;
        }
        if (stopping)
            return;  // every event written
        std::unique_lock lock(m_mutex);
        if (idle < kSleepAfter) {
            m_wake.wait_for(lock, look, [this] { return m_stopping.load(); });
            idle += look;
            look = std::min<std::chrono::microseconds>(look * 2, kLongestLook);
            continue;
        }
        // Said before the queue is looked at, as the sender publishes before
        // it looks at this: one of the two sees the other.
        m_writerWaits.store(true, std::memory_order_seq_cst);
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.Empty(); });
        m_writerWaits.store(false, std::memory_order_relaxed);
    }
}
