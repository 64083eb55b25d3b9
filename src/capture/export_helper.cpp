#include "capture/export_helper.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace {

// The kept thread: one job at a time, asleep between them.
class KeptThread {
public:
    // Started at its first use and never stopped: it ends with the program,
    // which may end while the thread sleeps on it.
    static KeptThread& Shared()
    {
        static KeptThread* const kept = new KeptThread;
        return *kept;
    }

    // False, and nothing run, while it has another job.
    bool TryStart(std::function<void()>& job)
    {
        const std::lock_guard lock(m_mutex);
        if (m_busy)
            return false;
        m_busy = true;
        m_job = std::move(job);
        m_changed.notify_all();
        return true;
    }

    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_job && !m_running; });
        m_busy = false;
    }

private:
    KeptThread() { std::thread([this] { Serve(); }).detach(); }

    void Serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return static_cast<bool>(m_job); });
            std::function<void()> job = std::move(m_job);
            m_job = nullptr;
            m_running = true;
            lock.unlock();
            job();
            job = nullptr;  // what it holds goes before its waiter is told
            lock.lock();
            m_running = false;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;  // guards what follows
    std::condition_variable m_changed;
    std::function<void()> m_job;  // started, not yet taken by the thread
    bool m_running = false;       // taken and not yet ended
    bool m_busy = false;          // started and not yet waited for
};

}  // namespace

ExportHelperJob::ExportHelperJob(std::function<void()> job)
{
    m_onKeptThread = KeptThread::Shared().TryStart(job);
    if (!m_onKeptThread)
        m_ownThread = std::thread(std::move(job));
}

void ExportHelperJob::Wait()
{
    if (m_waited)
        return;
    m_waited = true;
    if (m_onKeptThread)
        KeptThread::Shared().Wait();
    else
        m_ownThread.join();
}
