/*
 * Uses a non-blocking eventfd as a wake-up flag: raises add to one kernel counter, so several
 * before a drain collapse into a single wake-up.
 */
#include "transport/wake_signal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

int MakeWakeSignal() { return eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

void RaiseWakeSignal(int signal)
{
    const std::uint64_t one = 1;
    if (signal >= 0)
        (void)!write(signal, &one, sizeof one);
}

void DrainWakeSignal(int signal)
{
    std::uint64_t drained = 0;
    if (signal >= 0)
        (void)!read(signal, &drained, sizeof drained);
}

void CloseWakeSignal(int signal)
{
    if (signal >= 0)
        close(signal);
}
