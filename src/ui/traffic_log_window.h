#pragma once

#include <QString>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "log/traffic_log.h"
#include "state/traffic_log_controller.h"

class QLabel;
class QPushButton;
class QTableView;
class TrafficLogModel;
class TrafficFileWriter;
class FilesInUse;
class QTimer;

// "통신 기록": every send, arrival, refusal and failure, newest at the bottom.
// The view follows the newest line unless the user has scrolled up. Cells
// show the first bytes of an event and its full length; a double-click (or
// Enter) on a line opens all of it. Lines can be saved (the whole log,
// tab-separated UTF-8 with a header line, written atomically), copied (the
// selected lines, as saved) and cleared. 저장 writes the type the user
// picks: the log's text, a pcapng capture or a candump log. "디스크에 기록"
// records every event to a file as it happens (pcapng or text), with no
// bound but the disk; a full disk stops it with a message. "세트로 저장" saves the sends among
// the selected lines as a command set, or with no line selected every send
// since "표시" (or since the log began).
class TrafficLogWindow : public QWidget {
    Q_OBJECT

public:
    // Its size where the screen has the room (it is cut to a smaller screen's).
    static constexpr QSize kFirstSize{1100, 480};
    // The file being recorded to is held in filesInUse; no save lands on a file held there.
    TrafficLogWindow(TrafficLogStore& log, FilesInUse& filesInUse, QWidget* parent = nullptr);
    ~TrafficLogWindow() override;

    // Where 저장 writes; a file dialog unless a test says otherwise. Empty: cancelled.
    void SetSavePathChooser(std::function<QString()> choose) { m_choosePath = std::move(choose); }
    // Writes the log as it stands now to the file, away from the window's
    // thread, so that arrivals keep being read meanwhile. When done, Saved
    // is emitted; on failure nothing changed in the file and a message box
    // says why. False when a save is already under way, or with a box when
    // the file is one a window is reading or recording to.
    bool StartSave(const QString& path);
    bool Saving() const { return m_files.Saving(); }
    QString SelectedLines() const;
    // Where 디스크에 기록 writes; a file dialog unless a test says otherwise.
    void SetRecordPathChooser(std::function<QString()> choose) { m_chooseRecordPath = std::move(choose); }
    // Records every event from now on to the file (".pcapng": a capture,
    // anything else the log's text); false with the reason.
    bool StartRecording(const QString& path, QString& why);
    void StopRecording();
    bool Recording() const { return m_files.Recording(); }
    // Where 세트로 저장 writes; a file dialog unless a test says otherwise.
    void SetSetPathChooser(std::function<QString()> choose) { m_chooseSetPath = std::move(choose); }
    // The events 세트로 저장 takes: the selected lines, or all since the mark.
    std::vector<TrafficEvent> EventsForSet() const;
    // The detail view of a line: every column and all bytes kept.
    QWidget* ShowDetail(int row);

    TrafficLogModel& Model() { return *m_model; }
    QTableView& View() { return *m_view; }
    QLabel& Counts() { return *m_counts; }
    bool FollowsNewest() const { return m_followNewest; }

signals:
    void Saved(bool ok, const QString& why);

private:
    void OnSave();
    void OnCopy();
    void OnClear();
    void OnSaveSet();
    void OnRecord();
    void OnSaveDone();
    void UpdateCounts();

    TrafficLogStore& m_log;
    FilesInUse& m_filesInUse;
    TrafficLogModel* m_model;
    QTableView* m_view;
    QLabel* m_counts;
    QPushButton* m_save;
    QPushButton* m_record;
    QTimer* m_recordingTimer;
    bool m_followNewest = true;
    std::function<QString()> m_choosePath;
    std::function<QString()> m_chooseSetPath;
    std::function<QString()> m_chooseRecordPath;
    TrafficLogController m_files;  // recording and saving; the window only shows them
};
