#include "log/traffic_file_writer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "log/traffic_format.h"

CTrafficFileWriter::~CTrafficFileWriter()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

bool CTrafficFileWriter::Open(const std::string& path, std::string& why)
{
#ifdef _WIN32
    const std::filesystem::path native(std::u8string(path.begin(), path.end()));
    m_file = _wfopen(native.c_str(), L"wb");
#else
    m_file = std::fopen(path.c_str(), "wb");
#endif
    if (m_file == nullptr) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    m_path = path;
    Write(TrafficTsvHeader() + "\n");
    if (!m_failure.empty()) {
        why = m_failure;
        return false;
    }
    return true;
}

void CTrafficFileWriter::Record(const TrafficReport& report)
{
    if (m_file == nullptr || !m_failure.empty())
        return;
    Write(TrafficTsvLine(EventOf(report)) + "\n");
}

void CTrafficFileWriter::Write(const std::string& line)
{
    if (std::fwrite(line.data(), 1, line.size(), m_file) != line.size() || std::fflush(m_file) != 0)
        m_failure = m_path + ": " + std::strerror(errno) + "; the traffic log stops here";
}
