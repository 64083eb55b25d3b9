#pragma once

#include <string>
#include <vector>

// What the command line asks for. Only --version and --help are taken; any
// other argument is refused before any window or socket is made.
struct CommandLine {
    enum class Action { Run, PrintVersion, PrintHelp, Refuse };
    Action action = Action::Run;
    std::string output;  // what to print: to standard output, or for Refuse to standard error
    int exitStatus = 0;
};

// The same words and exit statuses on Linux and on Windows; the help's
// paragraph on serial ports and files says each platform's own.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
