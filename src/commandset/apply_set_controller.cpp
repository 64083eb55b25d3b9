#include "commandset/apply_set_controller.h"

#include "commandset/apply_job.h"
#include "transport/atomic_file.h"

ApplySetController::~ApplySetController()
{
    m_filesInUse.Release(kAppliedSetUse);
    m_filesInUse.Release(kAppliedListUse);
}

ApplySetController::Started ApplySetController::Start(const Request& request)
{
    if (m_run && !m_run->Done())
        return {};
    ApplyJobMade job = PrepareApplyJob(request.setPath, request.listPath, request.targets, request.oneAtATime);
    if (!job.job)
        return {false, job.error + "\n\n아무것도 보내지 않았습니다."};
    m_filesInUse.Hold(kAppliedSetUse, request.setPath);
    m_filesInUse.Hold(kAppliedListUse, request.listPath);
    m_run = std::make_unique<ApplyRun>(std::move(*job.job),
                                        request.oneAtATime ? ApplyRun::Mode::OneAtATime : ApplyRun::Mode::AllAtOnce,
                                        m_links, m_observer, request.serialSpeed);
    return {true, {}};
}

void ApplySetController::Next()
{
    if (m_run)
        m_run->Next();
}

void ApplySetController::Cancel()
{
    if (m_run)
        m_run->Cancel();
}

bool ApplySetController::Poll()
{
    if (!m_run)
        return false;
    m_run->Poll();
    return !m_run->Done();
}

bool ApplySetController::SaveReport(const std::string& path, std::string& why) const
{
    if (!m_run) {
        why = "nothing applied yet";
        return false;
    }
    if (why = m_filesInUse.SaveRefusal(path); !why.empty())
        return false;
    AtomicFileWriter file(path);
    return file.Open(why) && file.Write(m_run->Report(), why) && file.Commit(why);
}
