#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "commandset/apply_set_controller.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

// "세트 적용": a command set sent to many devices, either to targets typed in
// or to the devices of a device list. Each device's state shows as it goes
// (대기, 보내는 중, 보냄, 실패 with the reason, 취소). Distinct targets go one
// after another at once; devices that share an address (the factory address)
// are plugged in in turn, each sent when "다음 장치" is pressed. Every datagram
// and frame goes into the traffic log; a failed device does not stop the
// others; 취소 stops before the next device. 보고서 저장 writes the report (CSV).
class FilesInUse;

class ApplySetWindow : public QWidget {
public:
    // The set and the list a run read are held in filesInUse while the run is
    // shown, so that no save of the program's lands on them.
    ApplySetWindow(IDeviceLinks& links, ITrafficObserver* observer, FilesInUse& filesInUse,
                   QWidget* parent = nullptr);
    ~ApplySetWindow() override;

    // File dialogs unless a test says otherwise; empty: cancelled.
    void SetPathChoosers(std::function<QString()> set, std::function<QString()> list,
                         std::function<QString()> report);

    void SetSetPath(const QString& path);
    void SetListPath(const QString& path);
    void SetTargets(const QString& typed);
    void SetOneAtATime(bool oneAtATime);
    void SetSerialSpeed(int baud);
    // Reads and checks the set and the devices, then starts; a box says what is
    // wrong (file, line, value) and nothing is sent.
    bool Start();
    void NextDevice();
    void Cancel();
    // Writes the report to the path; false with a box saying why (a file in
    // use, the set or list among them, is not written over).
    bool SaveReport(const QString& path);

    const ApplyRun* Run() const { return m_controller.Run(); }
    QTableWidget& Table() { return *m_table; }
    QLabel& Status() { return *m_status; }

private:
    void OnPoll();
    void ShowDevices();
    void UpdateButtons();

    ApplySetController m_controller;  // what the window does; the widgets only show it
    std::function<QString()> m_chooseSet;
    std::function<QString()> m_chooseList;
    std::function<QString()> m_chooseReport;
    QLineEdit* m_setPath;
    QLineEdit* m_listPath;
    QLineEdit* m_targets;
    QCheckBox* m_oneAtATime;
    QComboBox* m_speed;
    QPushButton* m_start;
    QPushButton* m_next;
    QPushButton* m_cancel;
    QPushButton* m_report;
    QTableWidget* m_table;
    QLabel* m_status;
    QTimer* m_poll;
};
