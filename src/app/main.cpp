#include <QApplication>

#include <cstdio>

#include "app/command_line.h"
#include "app/morvane_app.h"

int main(int argc, char* argv[])
{
    const CommandLine command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (command.action != CommandLine::Action::Run) {
        std::fputs(command.output.c_str(), command.action == CommandLine::Action::Refuse ? stderr : stdout);
        return command.exitStatus;
    }
    const std::string offscreen = ChooseOffscreenWithoutDisplay();
    if (!offscreen.empty())
        std::fputs(offscreen.c_str(), stderr);

    QApplication application(argc, argv);
    // The desktop knows the program by these: the window class and the desktop entry.
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.morvane.Morvane"));
    CMorvaneApp theApp;
    theApp.InitInstance();
    return 0;
}
