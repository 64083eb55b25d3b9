#pragma once

#include <cstdio>
#include <string>

// The apply report, each device's row written and flushed as it is done, so
// that a run cut short still leaves every finished device in the file.
class ReportFile {
public:
    ReportFile() = default;
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // Creates (or empties) the file (UTF-8 path) with its header; false with the reason.
    bool Open(const std::string& path, const std::string& header, std::string& why);
    bool IsOpen() const { return m_file != nullptr; }
    // Nothing when no file is open or writing failed before.
    void Add(const std::string& row);
    // Why writing stopped (a full disk), empty while it goes on.
    const std::string& Failure() const { return m_failure; }

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    std::string m_failure;
};

// A file opened for writing by a UTF-8 path, on every platform.
std::FILE* OpenForWriting(const std::string& path);
