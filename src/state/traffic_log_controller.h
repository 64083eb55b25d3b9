#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "capture/traffic_file_writer.h"
#include "commandset/files_in_use.h"
#include "log/traffic_log.h"

// What "통신 기록" does with files, whatever draws it: records every event
// to disk as it comes (디스크에 기록), saves the log whole beside the
// window's thread (저장), and lands on no file the program holds. The Qt and
// the Windows windows bind their buttons to it and show what it says.
class TrafficLogController {
public:
    TrafficLogController(TrafficLogStore& log, FilesInUse& filesInUse) : m_log(log), m_filesInUse(filesInUse) {}
    // A save under way is finished, never left half-written; a recording ends.
    ~TrafficLogController();
    TrafficLogController(const TrafficLogController&) = delete;
    TrafficLogController& operator=(const TrafficLogController&) = delete;

    // From now on every event goes to the file too: a capture for
    // ".pcapng", the log's text otherwise. False with why when it cannot.
    bool StartRecording(const std::string& path, std::string& why);
    void StopRecording();  // every event recorded is on disk
    bool Recording() const { return m_recorder != nullptr; }
    std::optional<std::uint64_t> RecordedEvents() const;
    // A recording whose writes failed (a full disk) ends here, what was
    // written staying; the words for the window's box, once.
    std::optional<std::string> EndFailedRecording();

    // The log as it is now written whole at once, on this thread; false with why.
    bool SaveNow(const std::string& path, std::string& why) const;
    // The log as it is now, written whole (its type by the name's ending)
    // on a thread of its own; `done` is called there when it has ended, for
    // the window to call FinishSave on its own thread. False with the words
    // of the refusal (a file the program holds) or none when a save is
    // under way already.
    bool StartSave(const std::string& path, std::function<void()> done, std::string& refusal);
    bool Saving() const { return m_saver.joinable(); }
    // After `done`: whether it worked, and when not why, with the words for the window's box.
    struct SaveEnd {
        bool ok = true;
        std::string why;
        std::string said;
    };
    SaveEnd FinishSave();

private:
    TrafficLogStore& m_log;
    FilesInUse& m_filesInUse;
    std::unique_ptr<TrafficFileWriter> m_recorder;
    std::thread m_saver;
    std::string m_savePath;
    bool m_saveOk = false;
    std::string m_saveWhy;  // written by the saver, read once it has ended
};
