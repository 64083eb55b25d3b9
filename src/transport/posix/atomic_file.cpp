/*
 * Replaces a file whole: bytes go through a buffer into a temporary file beside the target, which
 * takes the target's name only in Commit. The order is Open, any number of Write calls, then
 * Commit; a writer destroyed before that deletes its temporary and leaves the target alone.
 * m_handle carries the state: 0 or more while the temporary is open, -1 once it is committed or
 * failed. RemoveLeftovers clears temporaries of processes that ended midway.
 */
#include "transport/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kBufferBytes = 256 * 1024;
constexpr const char* kTemporaryMark = ".tmp-";
// A file name's bytes kept in its temporary file's name: room is left for
// the mark, the process and the count within the system's 255.
constexpr std::size_t kMostBaseBytes = 200;

// The path's temporary files start with this: the folder, the name cut short.
std::string TemporaryStem(const std::string& path)
{
    // For /etc/ports.txt the result is /etc/ports.txt.tmp- and only the part after the last slash
    // is ever cut.
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, start + std::min(path.size() - start, kMostBaseBytes)) + kTemporaryMark;
}

}  // namespace

void AtomicFileWriter::RemoveLeftovers(const std::string& path)
{
    const std::string stem = TemporaryStem(path);
    const std::size_t slash = stem.rfind('/');
    // A slash at position 0 is kept, since the folder of /ports.txt is / and not an empty name.
    const std::string folder = slash == std::string::npos ? "." : stem.substr(0, slash == 0 ? 1 : slash);
    const std::string start = stem.substr(slash == std::string::npos ? 0 : slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!name.starts_with(start))
            continue;
        // "<name>.tmp-<process>-<count>": left by a process that has ended.
        const std::string rest = name.substr(start.size());
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789-") != std::string::npos)
            continue;
        const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        // Signal 0 delivers nothing and only tests that the process exists. Any error but ESRCH,
        // such as EPERM for another user's process, means it may be alive and still writing, so
        // its file stays.
        if (pid <= 0 || (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH))
            continue;
        unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
}

AtomicFileWriter::AtomicFileWriter(std::string path) : m_path(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_handle < 0)
        return;
    close(static_cast<int>(m_handle));
    unlink(m_temporary.c_str());
}

// Every caller passes errno as an argument, so it is read before the close and unlink here can
// change it. Clearing m_handle keeps the destructor from closing again and makes later Write and
// Commit calls answer "not open".
bool AtomicFileWriter::Failed(const std::string& what, unsigned long error, std::string& why)
{
    why = what + ": " + std::strerror(static_cast<int>(error));
    if (m_handle >= 0) {
        close(static_cast<int>(m_handle));
        unlink(m_temporary.c_str());
        m_handle = -1;
    }
    return false;
}

bool AtomicFileWriter::Open(std::string& why)
{
    const std::size_t slash = m_path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : m_path.substr(0, slash == 0 ? 1 : slash);
    // A name of this run's own beside the file; created with the user's
    // umask applied, as readable as any file the user makes.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The same folder means the same file system, which rename needs. The shared counter keeps
        // writers within one process apart.
        m_temporary = TemporaryStem(m_path) + std::to_string(getpid()) + "-" + std::to_string(counter++);
        // O_EXCL refuses a name that already exists, even as a symbolic link, so nothing is
        // overwritten; the loop then tries the next count.
        m_handle = open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (m_handle >= 0 || errno != EEXIST)
            break;
    }
    if (m_handle < 0)
        return Failed(folder, errno, why);
    m_buffer.reserve(kBufferBytes);
    return true;
}

bool AtomicFileWriter::Flush(std::string& why)
{
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        // write may take only part of the bytes, so the loop goes on from done; a signal before
        // any byte was taken just repeats the call.
        const ssize_t n = write(static_cast<int>(m_handle), m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Failed(m_path, n < 0 ? errno : EIO, why);
        done += static_cast<std::size_t>(n);
    }
    m_buffer.clear();
    return true;
}

bool AtomicFileWriter::Write(std::string_view bytes, std::string& why)
{
    if (m_handle < 0) {
        why = m_path + ": not open";
        return false;
    }
    m_buffer.append(bytes);
    // True may mean the bytes are only in memory: a full disk can show up in a later Write or in
    // Commit. With 255 KiB held, a 10 KiB write makes 265 KiB and flushes it all.
    return m_buffer.size() < kBufferBytes || Flush(why);
}

bool AtomicFileWriter::Commit(std::string& why)
{
    if (m_handle < 0) {
        why = m_path + ": not open";
        return false;
    }
    if (!Flush(why))
        return false;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (fsync(static_cast<int>(m_handle)) != 0)
        return Failed(m_path, errno, why);
    const int fd = static_cast<int>(m_handle);
    // Given up before close, because a descriptor must not be closed twice: its number may already
    // belong to another file. Failed then skips its clean-up, so the branches below unlink the
    // temporary themselves.
    m_handle = -1;
    if (close(fd) != 0) {
        const int error = errno;
        unlink(m_temporary.c_str());
        return Failed(m_path, error, why);
    }
    // Replaces the target in one step: a reader opening it gets the old content or the new, never
    // a mixture.
    if (rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        const int error = errno;
        unlink(m_temporary.c_str());
        return Failed(m_path, error, why);
    }
    return true;
}
