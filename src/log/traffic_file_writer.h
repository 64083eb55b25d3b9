#pragma once

#include <cstdio>
#include <string>

#include "transport/traffic_observer.h"

// Writes every event to a file as it happens, one tab-separated line each
// (the log window's saved form, its header first), flushed line by line so
// the file holds every event up to the last even if the program is killed.
class CTrafficFileWriter : public ITrafficObserver {
public:
    CTrafficFileWriter() = default;
    ~CTrafficFileWriter() override;
    CTrafficFileWriter(const CTrafficFileWriter&) = delete;
    CTrafficFileWriter& operator=(const CTrafficFileWriter&) = delete;

    // Creates (or empties) the file, UTF-8 path, and writes the header; false with the reason.
    bool Open(const std::string& path, std::string& why);
    void Record(const TrafficReport& report) override;
    // Why writing stopped (a full disk), empty while it goes on.
    const std::string& Failure() const { return m_failure; }

private:
    void Write(const std::string& line);

    std::FILE* m_file = nullptr;
    std::string m_path;
    std::string m_failure;
};
