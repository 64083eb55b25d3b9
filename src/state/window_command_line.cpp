#include "state/window_command_line.h"

#include "base/diagnostic_text.h"
#include "base/option_reader.h"
#include "base/version.h"

namespace {

constexpr const char* kHelp =
    "Usage: morvane [--version | --help]\n"
    "Configures the Tavik-510 gateway and the Tavik-520, 530 and 540 field devices.\n"
    "\n"
    "Options:\n"
    "  --version   print the version and exit\n"
    "  --help      print this help and exit\n"
    "\n"
#ifdef _WIN32
    "Serial ports: the list's COMn is the port Windows names COMn, or the serial\n"
    "device server chosen for it in the port settings (system menu, \"포트 설정\").\n"
    "Why a port could not be used is said in the window.\n"
    "\n"
    "Files: the port settings are kept in %APPDATA%\\Morvane\\ports.conf.\n";
#else
    "Serial ports: the list's COMn is the device named by the environment variable\n"
    "MORVANE_COM<n> when it is set (for example MORVANE_COM3=/dev/ttyUSB0), else the\n"
    "device chosen for COMn in the port settings (system menu, \"포트 설정\"), else\n"
    "/dev/ttyS<n-1>. Why a port could not be used is said on standard error.\n"
    "\n"
    "Files: the port settings are kept in $XDG_CONFIG_HOME/Morvane/ports.conf\n"
    "(~/.config/Morvane/ports.conf when XDG_CONFIG_HOME is not set).\n"
    "\n"
    "Without a display (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM) the window\n"
    "runs on the offscreen platform; Ctrl+C ends the program.\n";
#endif

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    // One of the two options alone, or nothing: the window takes no other argument.
    static constexpr OptionRule kOptions[]{{"--version"}, {"--help"}};
    if (arguments.empty())
        return {};
    const OptionsRead read = ReadOptions(arguments, kOptions);
    if (read.ok() && arguments.size() == 1 && read.items.size() == 1 && !read.items[0].operand)
        return read.items[0].name == "--version"
                   ? CommandLine{CommandLine::Action::PrintVersion, "Morvane " + std::string(kMorvaneVersion) + "\n", 0}
                   : CommandLine{CommandLine::Action::PrintHelp, kHelp, 0};
    const std::string& first =
        (arguments[0] == "--version" || arguments[0] == "--help") && arguments.size() > 1 ? arguments[1] : arguments[0];
    return {CommandLine::Action::Refuse,
            "morvane: unknown argument '" + EscapeControlCharacters(first) + "'; see 'morvane --help'\n", 2};
}
