#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Pieces of a file passed from the thread that makes them to the thread
// that writes them, a few at most waiting, so that making the next piece
// and writing this one go on at once. Buffers come back for the next pieces.
//
// A writer that finds no piece looks again for a short while before it
// sleeps: pieces follow each other within microseconds, and a sleeping
// thread takes longer than that to wake (much longer in a virtual machine).
class PiecePipe {
public:
    explicit PiecePipe(std::size_t mostWaiting = 4) : m_mostWaiting(mostWaiting) {}

    // The maker's side: a copy of the piece, waiting while the writer is
    // behind; false once the writer has stopped taking pieces.
    bool Put(std::string_view piece);
    // No more pieces come.
    void Finish();

    // The writer's side: the next piece, or nothing once the maker finished
    // (or the writer stopped) and every piece was taken.
    std::optional<std::string> Take();
    // A taken piece's buffer, for the maker to fill again.
    void GiveBack(std::string&& buffer);
    // The writer takes no more: the maker's next Put says so.
    void Stop();

private:
    // Looks again for a short while until `ready` holds; whether it did.
    template <class Ready>
    static bool LookAgain(Ready ready);

    const std::size_t m_mostWaiting;
    std::atomic<std::size_t> m_count{0};  // pieces waiting, read without the lock
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_stopped{false};

    std::mutex m_mutex;  // guards what follows
    std::condition_variable m_changed;
    std::deque<std::string> m_waiting;
    std::vector<std::string> m_spare;
    bool m_makerSleeps = false;
    bool m_writerSleeps = false;
};
