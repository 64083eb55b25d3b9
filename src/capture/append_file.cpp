#include "capture/append_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#ifdef _WIN32
#include <filesystem>
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
int OpenForWriting(const std::string& path)
{
    const std::filesystem::path native(std::u8string(path.begin(), path.end()));
    return _wopen(native.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long long WriteSome(int fd, const char* data, std::size_t size)
{
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
bool CutTo(int fd, std::uint64_t size) { return _chsize_s(fd, static_cast<long long>(size)) == 0; }
void CloseFile(int fd) { _close(fd); }
#else
// Opened without waiting: a pipe nobody reads is refused (ENXIO) instead of
// holding the run in its open for ever; then written as any file.
int OpenForWriting(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd >= 0)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
long long WriteSome(int fd, const char* data, std::size_t size) { return write(fd, data, size); }
bool CutTo(int fd, std::uint64_t size) { return ftruncate(fd, static_cast<off_t>(size)) == 0; }
void CloseFile(int fd) { close(fd); }
#endif

}  // namespace

AppendFile::~AppendFile()
{
    if (m_fd >= 0)
        CloseFile(m_fd);
}

bool AppendFile::Create(const std::string& path, std::string& why)
{
    m_fd = OpenForWriting(path);
    if (m_fd < 0) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    m_path = path;
    return true;
}

bool AppendFile::Append(std::string_view piece)
{
    const std::size_t end = piece.size();
    return AppendPieces(piece, {&end, 1}) == 1;
}

std::size_t AppendFile::AppendPieces(std::string_view pieces, std::span<const std::size_t> ends)
{
    if (m_fd < 0 || !m_failure.empty())
        return 0;
    std::size_t done = 0;
    while (done < pieces.size()) {
        const long long n = WriteSome(m_fd, pieces.data() + done, pieces.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            m_failure = m_path + ": " + std::strerror(error);
            // The file ends with the last whole piece, never with part of one.
            const auto whole = std::upper_bound(ends.begin(), ends.end(), done) - ends.begin();
            const std::size_t kept = whole == 0 ? 0 : ends[static_cast<std::size_t>(whole - 1)];
            if (done > kept && !CutTo(m_fd, m_size + kept))
                m_failure += " (the last piece is cut short)";
            m_size += kept;
            return static_cast<std::size_t>(whole);
        }
        done += static_cast<std::size_t>(n);
    }
    m_size += pieces.size();
    return ends.size();
}
