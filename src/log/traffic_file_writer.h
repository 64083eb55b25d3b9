#pragma once

#include <memory>
#include <string>

#include "capture/append_file.h"
#include "capture/traffic_encoder.h"
#include "transport/traffic_observer.h"

// Records every event to a file as it happens, in the chosen format (the
// log's tab-separated text, or a pcapng capture), each event handed to the
// system in one write as it is recorded: killed at any moment, the program
// leaves a file that opens and holds every event up to the last. A full
// disk stops the recording, keeps what was written, and says why.
class CTrafficFileWriter : public ITrafficObserver {
public:
    CTrafficFileWriter() = default;

    // Creates (or empties) the file, UTF-8 path, and writes its start; false with the reason.
    bool Open(const std::string& path, std::string& why, TrafficFileFormat format = TrafficFileFormat::Tsv);
    void Record(const TrafficReport& report) override;
    // Why writing stopped (a full disk), empty while it goes on.
    const std::string& Failure() const { return m_failure; }
    const std::string& Path() const { return m_path; }
    std::uint64_t Events() const { return m_events; }
    std::uint64_t Bytes() const { return m_file.Size(); }

private:
    CAppendFile m_file;
    std::unique_ptr<CTrafficEncoder> m_encoder;
    std::string m_path;
    std::string m_piece;
    std::string m_failure;
    std::uint64_t m_events = 0;
};
