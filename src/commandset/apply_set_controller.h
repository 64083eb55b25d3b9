#pragma once

#include <memory>
#include <string>

#include "commandset/apply_run.h"
#include "commandset/apply_run_view.h"
#include "commandset/files_in_use.h"

// What "세트 적용" does, whatever draws it: starts a run from a set and a
// device list (or typed targets), advances it, cancels it, says which
// buttons may be pressed and saves the report. The Qt and the Windows
// windows bind their widgets to it and paint what it says (ApplyCell,
// ApplyStatusLine).
class ApplySetController {
public:
    struct Request {
        std::string setPath;
        std::string listPath;
        std::string targets;  // typed instead of a list
        bool oneAtATime = false;
        int serialSpeed = 9600;
    };

    // The set and the list a run read are held in filesInUse while it is
    // shown, so that no save of the program's lands on them.
    ApplySetController(IDeviceLinks& links, ITrafficObserver* observer, FilesInUse& filesInUse)
        : m_links(links), m_observer(observer), m_filesInUse(filesInUse)
    {
    }
    ~ApplySetController();
    ApplySetController(const ApplySetController&) = delete;
    ApplySetController& operator=(const ApplySetController&) = delete;

    // Reads and checks the set and the devices, then starts. Not started: a
    // run still going (it is not replaced; nothing to say), or a refusal in
    // words for the window's box (file, line, value; nothing was sent).
    struct Started {
        bool started = false;
        std::string refusal;
    };
    Started Start(const Request& request);
    void Next();
    void Cancel();
    // Goes on as far as it can without waiting; true while the run still
    // needs polling (the window's timer runs while it does).
    bool Poll();

    // The run let go (a serial device being written finishes its frame first).
    void EndRun() { m_run.reset(); }

    const ApplyRun* Run() const { return m_run.get(); }
    ApplyButtons Buttons() const { return ApplyButtonsOf(m_run.get()); }
    // The report written whole; false with why (nothing applied yet, a file
    // the program holds, a failed write).
    bool SaveReport(const std::string& path, std::string& why) const;

private:
    IDeviceLinks& m_links;
    ITrafficObserver* m_observer;
    FilesInUse& m_filesInUse;
    std::unique_ptr<ApplyRun> m_run;
};
