/*
 * Turns the state of a run into the texts and button states a window shows. It only reads the run,
 * so the window asks again after each change.
 */
#include "commandset/apply_run_view.h"

#include "commandset/apply_report.h"

std::vector<std::string> ApplyColumnTitles(const CApplyRun& run)
{
    std::vector<std::string> titles{"대상"};
    titles.insert(titles.end(), run.Columns().begin(), run.Columns().end());
    titles.insert(titles.end(), {"상태", "시각", "이유"});
    return titles;
}

std::string ApplyCell(const CApplyRun& run, std::size_t index, std::size_t column)
{
    // Neither index is checked against the devices, so the caller must pass a row that exists.
    // With two value columns, column 0 is the target, 1 and 2 the values, 3 the state, 4 the time
    // and 5 the reason.
    const CApplyRun::Device& device = run.Devices()[index];
    const std::size_t values = run.Columns().size();
    if (column == 0)
        return device.device.target.text;
    if (column <= values)
        return device.device.values[column - 1];
    const bool done = device.state != CApplyRun::State::Waiting && device.state != CApplyRun::State::Sending;
    switch (column - values) {
    case 1: return std::string(StateWords(device.state));
    case 2: return done ? ReportTime(device.time) : std::string();
    case 3: return device.reason;
    default: return {};
    }
}

std::string ApplyStatusLine(const CApplyRun& run)
{
    std::size_t sent = 0;
    std::size_t failed = 0;
    for (const CApplyRun::Device& device : run.Devices()) {
        // Each comparison adds 0 or 1. Cancelled devices are in neither count, so the two need not
        // add up to the total.
        sent += device.state == CApplyRun::State::Sent;
        failed += device.state == CApplyRun::State::Failed;
    }
    std::string status = "장치 " + std::to_string(run.Devices().size()) + "대: 보냄 " + std::to_string(sent) +
                         ", 실패 " + std::to_string(failed);
    if (run.AwaitsNext())
        status += " - 다음 장치를 연결하고 \"다음 장치\"를 누르십시오";
    else if (run.Done())
        status += " - 끝";
    return status;
}

ApplyButtons ApplyButtonsOf(const CApplyRun* run)
{
    // A finished run counts as not running, so a new one can be started while its report can still
    // be saved.
    const bool running = run != nullptr && !run->Done();
    return {!running, running && run->AwaitsNext(), running, run != nullptr};
}
