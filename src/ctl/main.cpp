#include <cstdio>
#include <string>
#include <vector>

#include "ctl/ctl_commands.h"
#include "ctl/ctl_json.h"
#include "ctl/ctl_output.h"
#include "ctl/ctl_request.h"

#ifdef _WIN32
#include <windows.h>

#include "transport/windows/utf16_text.h"


int wmain(int argc, wchar_t** argv)
{
    // Meanings are Korean: the console shows UTF-8 as it is written.
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(Utf8Of(argv[i]));
#else
#include "transport/posix/standard_streams.h"

int main(int argc, char** argv)
{
    HoldStandardStreams();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
#endif
    CatchStopRequests();
    const CtlParse parse = ParseCtlArguments(arguments, stdout, stderr);
    const int status = parse.request ? RunCtlRequest(*parse.request, stdout, stderr) : parse.exitStatus;
    // A machine reader always gets a last line: a run that could not start
    // says so in a summary of its own.
    if (status == kExitUsage && AsksForJson(arguments))
        PrintLine(stdout, SummaryJson({}, AsksForCheck(arguments), status, LastSaid()));
    return FinishOutput(status, stdout, stderr);
}
