/*
 * Buffers output lines so that a slow reader does not hold up the caller. Take appends to
 * m_waiting up to a limit and counts the lines it drops; Write sends what the reader will accept
 * within a time limit, with m_done marking how far it got.
 */
#include "sim/posix/sim_printer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <poll.h>
#include <unistd.h>

// A pipe that polls writable has room for PIPE_BUF bytes, so a write of that size does not block
// even on a blocking descriptor.
SimPrinter::SimPrinter(int fd) : m_fd(fd), m_chunk(isatty(fd) ? 256 : PIPE_BUF) {}

void SimPrinter::Take(std::string& lines)
{
    if (lines.empty())
        return;
    if (m_done == m_waiting.size()) {
        m_waiting.clear();
        m_done = 0;
    }
    const std::size_t room = kMostWaiting - std::min(kMostWaiting, m_waiting.size() - m_done);
    if (lines.size() <= room) {
        m_waiting += lines;
    } else {
        // As many whole lines as there is room for; the rest are counted.
        const std::size_t end = room == 0 ? std::string::npos : lines.rfind('\n', room - 1);
        const std::size_t kept = end == std::string::npos ? 0 : end + 1;
        m_waiting.append(lines, 0, kept);
        m_leftOut += static_cast<std::uint64_t>(std::count(lines.begin() + static_cast<std::ptrdiff_t>(kept),
                                                           lines.end(), '\n'));
    }
    lines.clear();
}

bool SimPrinter::Write(int waitMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(waitMs);
    while (Waiting()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd ready{m_fd, POLLOUT, 0};
        // Clamped at 0 because a negative timeout would make poll wait forever; a waitMs of 0
        // still writes whatever the reader takes at once.
        if (poll(&ready, 1, static_cast<int>(std::max<long long>(0, left))) != 1)
            return false;  // the reader takes nothing now (or the wait is over)
        if ((ready.revents & POLLOUT) == 0) {
            m_done = m_waiting.size();  // the reader has gone: nothing more can be said
            return true;
        }
        const std::size_t chunk = std::min(m_waiting.size() - m_done, m_chunk);
        const ssize_t written = write(m_fd, m_waiting.data() + m_done, chunk);
        if (written > 0)
            m_done += static_cast<std::size_t>(written);
        else if (written < 0 && errno != EAGAIN && errno != EINTR) {
            m_done = m_waiting.size();  // closed or broken: the lines cannot be said
            return true;
        }
    }
    return true;
}

std::uint64_t SimPrinter::TakeLeftOut()
{
    const std::uint64_t leftOut = m_leftOut;
    m_leftOut = 0;
    return leftOut;
}
