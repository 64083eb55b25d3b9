// Morvane on Windows: the same logic as on Linux, on the platform's own
// dialog, sockets and serial ports.
#include <string>
#include <vector>

#include "state/window_command_line.h"
#include "transport/client_sock.h"
#include "transport/windows/utf16_text.h"
#include "win32/app.h"
#include "win32/console_answer.h"

#include <shellapi.h>

namespace {

// The program's arguments, as UTF-8, without its own name.
std::vector<std::string> Arguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    if (LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            arguments.push_back(Utf8Of(words[i]));
        LocalFree(words);
    }
    return arguments;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // --version and --help, and any other argument refused, before any window or socket.
    const CommandLine command = ParseCommandLine(Arguments());
    if (command.action != CommandLine::Action::Run)
        return AnswerOnConsole(command);
    return RunMorvane(instance, SocketLibraryStartup);
}
