/*
 * Reads the state file, the command set and the device list in turn, has CheckDevices compare
 * them, and prints a target and verdict per device on standard output, with the differences on
 * standard error. The first input that cannot be read, parsed or composed ends the run with 2.
 * Otherwise the result is 0 when every device is the same, and 1 when one is not or the output
 * cannot be flushed.
 */
#include <cstdio>

#include "commandset/command_set_file.h"
#include "commandset/device_list.h"
#include "commandset/text_file.h"
#include "sim/sim_check.h"
#include "base/diagnostic_text.h"
#include "sim/sim_run.h"
#include "sim/sim_state_file.h"

int RunSimCheck(const SimOptions& options)
{
    const auto fail = [](const std::string& why) {
        std::fprintf(stderr, "morvane-sim: %s\n", EscapedText(why).c_str());
        return 2;
    };
    const TextFileRead stateText = ReadTextFile(options.checkState, kMostSimStateBytes);
    if (!stateText.text)
        return fail(stateText.error);
    const SimStateRead state = ReadSimState(*stateText.text, options.checkState);
    if (!state.devices)
        return fail(state.error);
    const TextFileRead setText = ReadTextFile(options.checkSet, kMostSetFileBytes);
    if (!setText.text)
        return fail(setText.error);
    const CommandSetRead set = ReadCommandSet(*setText.text, options.checkSet);
    if (!set.set)
        return fail(set.error);
    const TextFileRead listText = ReadTextFile(options.checkList, kMostListFileBytes);
    if (!listText.text)
        return fail(listText.error);
    const DeviceListRead list = ReadDeviceList(*listText.text, options.checkList);
    if (!list.list)
        return fail(list.error);
    std::vector<SimCheckResult> results;
    std::string why;
    // All rows are checked before anything is printed, so a row that does not compose leaves no
    // partial list of verdicts.
    if (!CheckDevices(*set.set, *list.list, *state.devices, results, why))
        return fail(why);
    bool allSame = true;
    for (const SimCheckResult& result : results) {
        // What the state file and the list hold is outside text: escaped, so none forges a line.
        const std::string target = EscapedText(result.target);
        std::printf("%s\t%s\n", target.c_str(), std::string(VerdictWord(result.verdict)).c_str());
        for (const std::string& difference : result.differences)
            std::fprintf(stderr, "%s: %s\n", target.c_str(), EscapedText(difference).c_str());
        allSame = allSame && result.verdict == SimCheckResult::Verdict::Same;
    }
    // The flush comes first so that buffered verdicts are written whatever allSame says. An empty
    // list gives 0.
    return std::fflush(stdout) == 0 && allSame ? 0 : 1;
}
