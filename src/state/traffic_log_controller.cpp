#include "state/traffic_log_controller.h"

#include "capture/traffic_encoder.h"
#include "capture/traffic_log_view.h"
#include "transport/atomic_file.h"

namespace {

bool WriteTrafficFile(const std::string& path, const std::vector<TrafficEvent>& events, std::string& why)
{
    AtomicFileWriter file(path);
    return file.Open(why) &&
           EncodeTrafficFile(events, TrafficFileFormatOfChosenName(path),
                             [&](std::string_view piece) { return file.Write(piece, why); }) &&
           file.Commit(why);
}

}  // namespace

TrafficLogController::~TrafficLogController()
{
    if (m_saver.joinable())
        m_saver.join();
    StopRecording();
}

bool TrafficLogController::StartRecording(const std::string& path, std::string& why)
{
    StopRecording();
    if (why = m_filesInUse.SaveRefusal(path); !why.empty())
        return false;
    auto recorder = std::make_unique<TrafficFileWriter>(TrafficFileWriter::Writing::Beside);
    if (!recorder->Open(path, why, TrafficFileFormatOfName(path)))
        return false;
    m_recorder = std::move(recorder);
    m_filesInUse.Hold(kRecordingUse, path);
    m_log.SetRecorder(m_recorder.get());
    return true;
}

void TrafficLogController::StopRecording()
{
    if (!m_recorder)
        return;
    m_log.SetRecorder(nullptr);
    m_recorder.reset();
    m_filesInUse.Release(kRecordingUse);
}

std::optional<std::uint64_t> TrafficLogController::RecordedEvents() const
{
    return m_recorder ? std::optional(m_recorder->Events()) : std::nullopt;
}

std::optional<std::string> TrafficLogController::EndFailedRecording()
{
    if (!m_recorder || m_recorder->Failure().empty())
        return std::nullopt;
    std::string said = RecordingStoppedText(m_recorder->Failure());
    StopRecording();
    return said;
}

bool TrafficLogController::SaveNow(const std::string& path, std::string& why) const
{
    if (why = m_filesInUse.SaveRefusal(path); !why.empty())
        return false;
    return WriteTrafficFile(path, m_log.Snapshot(), why);
}

bool TrafficLogController::StartSave(const std::string& path, std::function<void()> done, std::string& refusal)
{
    refusal.clear();
    if (Saving())
        return false;
    if (refusal = m_filesInUse.SaveRefusal(path); !refusal.empty())
        return false;
    m_savePath = path;
    // A copy of the events is taken here, on the window's thread; the
    // formatting and the writing, which take longer, run beside it.
    m_saver = std::thread([this, events = m_log.Snapshot(), done = std::move(done)] {
        m_saveOk = WriteTrafficFile(m_savePath, events, m_saveWhy);
        done();
    });
    return true;
}

TrafficLogController::SaveEnd TrafficLogController::FinishSave()
{
    if (!Saving())
        return {};
    m_saver.join();
    if (m_saveOk)
        return {};
    return {false, m_saveWhy, SaveFailedText(m_savePath, m_saveWhy)};
}
