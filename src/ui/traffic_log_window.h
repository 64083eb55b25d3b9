#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "log/traffic_log.h"

class QLabel;
class QPushButton;
class QTableView;
class TrafficLogModel;

// "통신 기록": every send, arrival, refusal and failure, newest at the bottom.
// The view follows the newest line unless the user has scrolled up. Lines
// can be saved (the whole log, tab-separated UTF-8 with a header line,
// written atomically), copied (the selected lines, as saved) and cleared.
class TrafficLogWindow : public QWidget {
    Q_OBJECT

public:
    explicit TrafficLogWindow(CTrafficLog& log, QWidget* parent = nullptr);
    ~TrafficLogWindow() override;

    // Where 저장 writes; a file dialog unless a test says otherwise. Empty: cancelled.
    void SetSavePathChooser(std::function<QString()> choose) { m_choosePath = std::move(choose); }
    // Writes the whole log to the file: all of it, or, on failure, nothing
    // changed there and the reason returned.
    bool SaveTo(const QString& path, QString* why = nullptr);
    QString SelectedLines() const;

    TrafficLogModel& Model() { return *m_model; }
    QTableView& View() { return *m_view; }
    bool FollowsNewest() const { return m_followNewest; }

private:
    void OnSave();
    void OnCopy();
    void UpdateCounts();

    CTrafficLog& m_log;
    TrafficLogModel* m_model;
    QTableView* m_view;
    QLabel* m_counts;
    bool m_followNewest = true;
    std::function<QString()> m_choosePath;
};
