#include "ctl/ctl_output.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "base/diagnostic_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::atomic<bool> g_stopRequested{false};
int g_firstWriteError = 0;  // the system's reason for the first write to standard output that failed
std::FILE* g_failedOutput = nullptr;  // where it failed, said once on standard error
std::string g_lastSaid;

void WriteFailed(std::FILE* file)
{
    if (g_firstWriteError != 0)
        return;
    g_firstWriteError = errno != 0 ? errno : EIO;
    g_failedOutput = file;
    // Said at once: a reader that stopped reading (| head -1) must not make
    // the run seem to stop. Every device is still sent; the status is 1.
    if (file == stdout) {
        const std::string line = std::string("morvanectl: standard output: ") + std::strerror(g_firstWriteError) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
}

void Write(std::FILE* file, std::string_view text)
{
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size())
        WriteFailed(file);
}

void Flush(std::FILE* file)
{
    errno = 0;
    if (std::fflush(file) != 0)
        WriteFailed(file);
}

}  // namespace

void SayOn(std::FILE* err, std::string_view why)
{
    g_lastSaid = why;
    const std::string line = "morvanectl: " + EscapedText(why) + "\n";
    std::fwrite(line.data(), 1, line.size(), err);
    std::fflush(err);
}

const std::string& LastSaid() { return g_lastSaid; }

void PrintTargetResult(std::FILE* out, std::string_view target, std::string_view result, std::string_view evidence)
{
    Write(out, EscapedText(target) + "\t" + std::string(result) + "\t" + std::string(evidence) + "\n");
    Flush(out);
}

void PrintLine(std::FILE* out, std::string_view line)
{
    Write(out, line);
    Write(out, "\n");
    Flush(out);
}

void PrintFields(std::FILE* out, std::initializer_list<std::string_view> fields)
{
    std::string line;
    bool first = true;
    for (std::string_view field : fields) {
        if (!first)
            line += '\t';
        first = false;
        line += EscapedText(field);
    }
    // Not flushed, unlike PrintLine: these lines may stay buffered until FinishOutput.
    Write(out, line + "\n");
}

int FinishOutput(int status, std::FILE* out, std::FILE* err)
{
    Flush(out);
    if (std::ferror(out) == 0 && g_firstWriteError == 0)
        return status;
    if (g_failedOutput != stdout || out != stdout) {
        const int error = g_firstWriteError;
        SayOn(err, std::string("standard output: ") + (error != 0 ? std::strerror(error) : "write failed"));
    }
    return std::max(status, 1);
}

#ifdef _WIN32
namespace {

BOOL WINAPI OnConsoleEvent(DWORD)
{
    g_stopRequested = true;
    // TRUE marks the event as handled, so that after Ctrl+C the default handler does not end the
    // process.
    return TRUE;
}

}  // namespace

void CatchStopRequests() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }
#else
namespace {

extern "C" void OnStopSignal(int)
{
    // A second request while the first has not ended the run ends it now:
    // nothing may keep a run from ending (a peer that never lets a write go).
    if (g_stopRequested.exchange(true)) {
        static const char kLine[] = "morvanectl: stopped by a second signal\n";
        (void)!write(STDERR_FILENO, kLine, sizeof kLine - 1);
        _exit(1);
    }
}

}  // namespace

void CatchStopRequests()
{
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    // A reader that stops reading (| head -1) makes writes fail with EPIPE,
    // said once, instead of ending the run with devices left unsent.
    signal(SIGPIPE, SIG_IGN);
}
#endif

bool StopRequested() { return g_stopRequested; }
