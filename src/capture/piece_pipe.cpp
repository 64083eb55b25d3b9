/*
 * Hands pieces between one making and one writing thread through a bounded queue under a mutex,
 * with one condition variable for both sides. Put sleeps while the queue is full, Take while it is
 * empty, and each wakes the other only if its sleep flag is set. Finish lets the queued pieces
 * drain, whereas Stop discards them.
 */
#include "capture/piece_pipe.h"

#include <chrono>
#include <thread>
#include <utility>

template <class Ready>
bool PiecePipe::LookAgain(Ready ready)
{
    constexpr auto kLookFor = std::chrono::microseconds(200);
    const auto until = std::chrono::steady_clock::now() + kLookFor;
    do {
        // The clock is read once per 64 looks. No lock is held here, so the maker can put a piece
        // meanwhile.
        for (int i = 0; i < 64; ++i)
            if (ready())
                return true;
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < until);
    return ready();
}

bool PiecePipe::Put(std::string_view piece)
{
    const auto room = [this] { return m_stopped.load() || m_count.load() < m_mostWaiting; };
    std::unique_lock lock(m_mutex);
    if (!room()) {
        // The maker sleeps at once: it is ahead, and its looking again would
        // only take time from the writer it waits for.
        m_makerSleeps = true;
        m_changed.wait(lock, room);
        m_makerSleeps = false;
    }
    if (m_stopped.load())
        return false;
    std::string buffer;
    if (!m_spare.empty()) {
        buffer = std::move(m_spare.back());
        m_spare.pop_back();
    }
    // Assigning into a returned buffer reuses its capacity, which spares an allocation per piece.
    buffer.assign(piece);
    m_waiting.push_back(std::move(buffer));
    m_count.fetch_add(1);
    if (m_writerSleeps)
        m_changed.notify_all();
    return true;
}

void PiecePipe::Finish()
{
    // Set under the lock: otherwise the change could fall between Take's check and its sleep, and
    // the wake would be lost.
    const std::lock_guard lock(m_mutex);
    m_finished = true;
    m_changed.notify_all();
}

std::optional<std::string> PiecePipe::Take()
{
    const auto ready = [this] { return m_stopped.load() || m_finished.load() || m_count.load() > 0; };
    if (!ready())
        LookAgain(ready);
    std::unique_lock lock(m_mutex);
    if (!ready()) {
        m_writerSleeps = true;
        m_changed.wait(lock, ready);
        m_writerSleeps = false;
    }
    // An empty queue here means the maker finished.
    if (m_stopped.load() || m_waiting.empty())
        return std::nullopt;
    std::string piece = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_count.fetch_sub(1);
    if (m_makerSleeps)
        m_changed.notify_all();
    return piece;
}

void PiecePipe::GiveBack(std::string&& buffer)
{
    const std::lock_guard lock(m_mutex);
    if (m_spare.size() < m_mostWaiting)
        m_spare.push_back(std::move(buffer));
}

void PiecePipe::Stop()
{
    const std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_waiting.clear();
    // Kept equal to the queue's size whenever the lock is free.
    m_count = 0;
    m_changed.notify_all();
}
