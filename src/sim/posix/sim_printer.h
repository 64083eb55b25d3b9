#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The simulator's lines on standard output, written only as fast as its
// reader takes them: a reader that stops reading (a paused pager, a full
// pipe) never stops the devices, the signals or the state file. Lines wait
// here while the output cannot take them, up to kMostWaiting bytes; lines
// past that are left out whole and counted, and the count is said.
class SimPrinter {
public:
    static constexpr std::size_t kMostWaiting = 4u * 1024 * 1024;

    explicit SimPrinter(int fd);

    // Takes the lines (whole lines, each ending in a line end) and clears them.
    void Take(std::string& lines);
    // Writes what the output takes now, without waiting, or for at most
    // waitMs in all. True when nothing waits any more.
    bool Write(int waitMs = 0);
    bool Waiting() const { return m_done < m_waiting.size(); }
    int Fd() const { return m_fd; }
    // Lines left out since the last TakeLeftOut; TakeLeftOut forgets them.
    std::uint64_t LeftOut() const { return m_leftOut; }
    std::uint64_t TakeLeftOut();

private:
    int m_fd;
    // The most one write may hold so that it never waits once the output has room:
    // a pipe's atomic size, less for a terminal, whose room may be smaller.
    std::size_t m_chunk;
    std::string m_waiting;
    std::size_t m_done = 0;  // bytes of m_waiting already written
    std::uint64_t m_leftOut = 0;
};
