#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/display_choice.h"
#include "state/window_command_line.h"
#include "app/display_start_guard.h"
#include "app/morvane_app.h"
#include "transport/posix/standard_streams.h"

namespace {

// Prints what the command line asked for; a write that fails (a full disk, a
// closed standard output) is an error, not a success.
int Answer(const CommandLine& command)
{
    std::FILE* out = command.action == CommandLine::Action::Refuse ? stderr : stdout;
    const bool written = std::fputs(command.output.c_str(), out) >= 0 && std::fflush(out) == 0 && !std::ferror(out);
    if (written)
        return command.exitStatus;
    const int error = errno;
    std::fprintf(stderr, "morvane: cannot write to standard %s: %s\n", out == stdout ? "output" : "error",
                 std::strerror(error));
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    HoldStandardStreams();
    const CommandLine command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (command.action != CommandLine::Action::Run)
        return Answer(command);
    const std::string offscreen = ChooseOffscreenWithoutDisplay();
    if (!offscreen.empty())
        std::fputs(offscreen.c_str(), stderr);

    std::optional<DisplayStartGuard> guard(std::in_place);
    QApplication application(argc, argv);
    guard.reset();
    // The desktop knows the program by these: the window class and the desktop entry.
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.morvane.Morvane"));
    CMorvaneApp theApp;
    theApp.InitInstance();
    return 0;
}
