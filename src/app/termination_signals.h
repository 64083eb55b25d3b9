#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP end the program the way its own end button does:
// the signal is only noted in the handler and acted on by the window's thread,
// between events. While an instance lives the handlers are in place.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::function<void()> m_onSignal;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// Whether an ending signal has come. Set in the signal handler itself, so
// that events still queued behind it (a burst of presses on a stalled port)
// are not acted on while the window's thread gets to the signal.
bool EndRequested();

// Whatever way the process ends while the window runs (a lost display
// connection ends it from inside the toolkit), the serial ports are given up
// and the exit status is that of a normal end.
void ReleasePortsAtAnyExit();
void MarkRunInProgress(bool running);
