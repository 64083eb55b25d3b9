#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "capture/append_file.h"
#include "capture/event_queue.h"
#include "capture/traffic_encoder.h"
#include "transport/traffic_observer.h"

// Records every event to a file as it happens, in the chosen format (the
// log's tab-separated text, or a pcapng capture), events handed to the
// system whole: a program killed at any moment leaves a file that opens,
// whole up to the last event written. A full disk stops
// the recording, keeps what was written, and says why.
//
// Immediate: each event is written before Record returns (morvanectl, whose
// report and log must hold every device up to a kill). Beside: events are
// written on a thread of the writer's own, moments later (20 ms at most) and
// those of a moment together, so that recording to disk costs the window's
// sends and arrivals no more than a copy; a kill loses only the events of
// that last moment.
class TrafficFileWriter : public ITrafficObserver {
public:
    enum class Writing { Immediate, Beside };
    explicit TrafficFileWriter(Writing writing = Writing::Immediate) : m_writing(writing) {}
    ~TrafficFileWriter() override;  // every event recorded is written first
    TrafficFileWriter(const TrafficFileWriter&) = delete;
    TrafficFileWriter& operator=(const TrafficFileWriter&) = delete;

    // Creates (or empties) the file, UTF-8 path, and writes its start; false with the reason.
    bool Open(const std::string& path, std::string& why, TrafficFileFormat format = TrafficFileFormat::Tsv);
    void Record(const TrafficReport& report) override;
    // Why writing stopped (a full disk), empty while it goes on.
    std::string Failure() const;
    // Events written so far.
    std::uint64_t Events() const { return m_events.load(); }

private:
    // One event to the file before Record returns (Immediate).
    void WriteNow(const TrafficEvent& event);
    // What waits in the queue to the file, whole events in as few writes as
    // a megabyte each allows (Beside); false when nothing waited.
    bool WriteQueued();
    void WriteBeside();
    // An event's bytes onto the piece, and the piece to the file.
    void AddToPiece(const TrafficEvent& event);
    void WritePiece();
    // The recording stops for `why`; the first reason is the one kept.
    void Fail(const std::string& why);

    // Read by the sender at every event.
    Writing m_writing;
    std::unique_ptr<TrafficEncoder> m_encoder;
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_writerWaits{false};
    std::atomic<bool> m_stopping{false};
    std::string m_path;

    // The writing side's own, on cache lines apart from what the sender
    // reads: the writer thread changes them at every event.
    alignas(64) AppendFile m_file;
    std::string m_piece;
    std::vector<std::size_t> m_ends;  // where each event's bytes end in m_piece
    TrafficEvent m_queuedEvent;       // Beside: the event taken from the queue, its room reused
    alignas(64) std::atomic<std::uint64_t> m_events{0};

    EventQueue m_queue;  // Beside: from the sender to the writer thread

    mutable std::mutex m_mutex;  // guards m_failure; the writer thread sleeps on it
    std::string m_failure;
    std::condition_variable m_wake;
    std::thread m_writer;
};
