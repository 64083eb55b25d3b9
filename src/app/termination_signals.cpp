/*
 * Hands SIGTERM, SIGINT and SIGHUP over from the signal handler to the Qt event loop: the handler
 * sets a flag and writes a byte into a socket pair, whose other end wakes a notifier that runs the
 * callback. The flags and the pair are process-wide, as the handler has no object to reach. At
 * exit the serial ports are released.
 */
#include "app/termination_signals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>

#include "transport/serial_port.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_signalPipe[2] = {-1, -1};
volatile sig_atomic_t g_runInProgress = 0;
volatile sig_atomic_t g_endRequested = 0;

void NoteSignal(int)
{
    g_endRequested = 1;
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    (void)!write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

void OnProcessExit()
{
    ReleaseAllSerialPorts();
    if (g_runInProgress)
        _exit(0);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : m_onSignal(std::move(onSignal))
{
    if (g_signalPipe[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
        char drained[16];
        // The socket does not block, so the loop ends once it is empty; signals that piled up give
        // one callback.
        while (read(g_signalPipe[0], drained, sizeof drained) > 0) {
        }
        if (m_onSignal)
            m_onSignal();
    });
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kSignals)
        sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kSignals)
        sigaction(signalNumber, &action, nullptr);
}

void ReleasePortsAtAnyExit()
{
    // A static's initialiser runs once, so repeated calls register the exit handler once.
    static const bool registered = std::atexit(OnProcessExit) == 0;
    (void)registered;
}

bool EndRequested() { return g_endRequested != 0; }

void MarkRunInProgress(bool running) { g_runInProgress = running ? 1 : 0; }
