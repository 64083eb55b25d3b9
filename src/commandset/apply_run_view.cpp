#include "commandset/apply_run_view.h"

#include "commandset/apply_report.h"

std::vector<std::string> ApplyColumnTitles(const ApplyRun& run)
{
    std::vector<std::string> titles{"대상"};
    titles.insert(titles.end(), run.Columns().begin(), run.Columns().end());
    titles.insert(titles.end(), {"상태", "시각", "이유"});
    return titles;
}

namespace {

// What came back from a gateway sent: 응답, or 응답 없음 once the run has
// waited for it in vain.
std::string EvidenceWords(const ApplyRun& run, const ApplyRun::Device& device)
{
    if (device.state != ApplyRun::State::Sent || device.evidence == Evidence::None)
        return {};
    if (device.evidence == Evidence::Answered)
        return "응답";
    // A wired device's evidence comes with its result, its wait done.
    return run.Done() || !device.ticket ? "응답 없음" : "응답 기다리는 중";
}

}  // namespace

std::string ApplyCell(const ApplyRun& run, std::size_t index, std::size_t column)
{
    const ApplyRun::Device& device = run.Devices()[index];
    const std::size_t values = run.Columns().size();
    if (column == 0)
        return device.device.target.text;
    if (column <= values)
        return device.device.values[column - 1];
    const bool done = device.state != ApplyRun::State::Waiting && device.state != ApplyRun::State::Sending;
    switch (column - values) {
    case 1: return std::string(StateWords(device.state));
    case 2: return done ? ReportTime(device.time) : std::string();
    case 3: return device.reason.empty() ? EvidenceWords(run, device) : device.reason;
    default: return {};
    }
}

std::string ApplyStatusLine(const ApplyRun& run)
{
    std::size_t sent = 0;
    std::size_t failed = 0;
    for (const ApplyRun::Device& device : run.Devices()) {
        sent += device.state == ApplyRun::State::Sent;
        failed += device.state == ApplyRun::State::Failed;
    }
    std::string status = "장치 " + std::to_string(run.Devices().size()) + "대: 보냄 " + std::to_string(sent) +
                         ", 실패 " + std::to_string(failed);
    if (run.AwaitsNext())
        status += " - 다음 장치를 연결하고 \"다음 장치\"를 누르십시오";
    else if (run.Done())
        status += " - 끝";
    return status;
}

ApplyButtons ApplyButtonsOf(const ApplyRun* run)
{
    const bool running = run != nullptr && !run->Done();
    return {!running, running && run->AwaitsNext(), running, run != nullptr};
}
