// morvane-sim: stands in for a plant of Tavik devices on one computer.
#include <cstdio>
#include <string>
#include <vector>

#include "base/version.h"
#include "sim/sim_options.h"
#include "sim/sim_run.h"

#ifdef _WIN32
#include <windows.h>

#include "transport/windows/utf16_text.h"


int wmain(int argc, wchar_t** argv)
{
    // Meanings are Korean: the console shows UTF-8 as it is written.
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Utf8Of(argv[i]));
#else
#include "transport/posix/standard_streams.h"

int main(int argc, char* argv[])
{
    HoldStandardStreams();
    const std::vector<std::string> args(argv + 1, argv + argc);
#endif
    const SimOptionsRead read = ReadSimOptions(args);
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("morvane-sim %.*s\n", static_cast<int>(kMorvaneVersion.size()), kMorvaneVersion.data());
        return 0;
    }
    if (read.help) {
        std::fputs(kSimUsage, stdout);
        return 0;
    }
    if (!read.options) {
        std::fprintf(stderr, "morvane-sim: %s\n%s", read.error.c_str(), kSimUsage);
        return 2;
    }
    return read.options->check ? RunSimCheck(*read.options) : RunSimulator(*read.options);
}
