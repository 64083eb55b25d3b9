#include "ctl/ctl_output.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "transport/diagnostic_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::atomic<bool> g_stopRequested{false};
int g_firstWriteError = 0;  // the system's reason for the first write that failed

void Write(std::FILE* file, std::string_view text)
{
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size() && g_firstWriteError == 0)
        g_firstWriteError = errno;
}

void Flush(std::FILE* file)
{
    errno = 0;
    if (std::fflush(file) != 0 && g_firstWriteError == 0)
        g_firstWriteError = errno;
}

}  // namespace

void SayOn(std::FILE* err, std::string_view why)
{
    Write(err, "morvanectl: " + EscapedText(why) + "\n");
    std::fflush(err);
}

void PrintTargetResult(std::FILE* out, std::string_view target, std::string_view result)
{
    Write(out, EscapedText(target) + "\t" + std::string(result) + "\n");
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
    Write(out, line + "\n");
}

int FinishOutput(int status, std::FILE* out, std::FILE* err)
{
    Flush(out);
    if (std::ferror(out) == 0)
        return status;
    const int error = g_firstWriteError;
    SayOn(err, std::string("standard output: ") + (error != 0 ? std::strerror(error) : "write failed"));
    return std::max(status, 1);
}

#ifdef _WIN32
namespace {

BOOL WINAPI OnConsoleEvent(DWORD)
{
    g_stopRequested = true;
    return TRUE;
}

}  // namespace

void CatchStopRequests() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }
#else
namespace {

extern "C" void OnStopSignal(int) { g_stopRequested = true; }

}  // namespace

void CatchStopRequests()
{
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}
#endif

bool StopRequested() { return g_stopRequested; }
