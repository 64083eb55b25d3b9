#include "ctl/report_file.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

std::FILE* OpenForWriting(const std::string& path)
{
#ifdef _WIN32
    const int size = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), size);
    return _wfopen(wide.c_str(), L"wb");
#else
    // Opened without waiting: a pipe nobody reads is refused (ENXIO) instead
    // of holding the run in its open for ever.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0)
        return nullptr;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr)
        close(fd);
    return file;
#endif
}

ReportFile::~ReportFile()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

bool ReportFile::Open(const std::string& path, const std::string& header, std::string& why)
{
    m_file = OpenForWriting(path);
    if (m_file == nullptr) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    m_path = path;
    Add(header);
    why = m_failure;
    return m_failure.empty();
}

void ReportFile::Add(const std::string& row)
{
    if (m_file == nullptr || !m_failure.empty())
        return;
    if (std::fwrite(row.data(), 1, row.size(), m_file) != row.size() || std::fflush(m_file) != 0)
        m_failure = m_path + ": " + std::strerror(errno) + "; the report stops here";
}
