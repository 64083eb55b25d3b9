#pragma once

#include <functional>
#include <thread>

// A job run beside the calling thread, for as long as this object lives:
// making a large export while the caller writes it.
//
// It runs on a thread the program keeps for it. Starting a thread for each
// export costs a few hundred microseconds in a virtual machine (a stack made
// and unmade, every core told of it); the kept thread sleeps between exports
// and costs nothing then. While the kept thread runs another export's job,
// the job gets a thread of its own.
class ExportHelperJob {
public:
    // `job` must not throw.
    explicit ExportHelperJob(std::function<void()> job);
    // Waits for the job to end.
    ~ExportHelperJob() { Wait(); }
    ExportHelperJob(const ExportHelperJob&) = delete;
    ExportHelperJob& operator=(const ExportHelperJob&) = delete;

    // Waits for the job to end (at once where it has).
    void Wait();

private:
    bool m_onKeptThread = false;
    bool m_waited = false;
    std::thread m_ownThread;
};
