#pragma once

#include <memory>

#include <QString>

#include "state/morvane_dlg.h"
#include "transport/posix/serial_devices.h"
#include "commandset/files_in_use.h"
#include "ui/main_form_widget.h"

class ApplySetWindow;
class TrafficLogStore;
class QSocketNotifier;
class QTimer;
class PortSettingsWindow;
class TrafficLogWindow;

// The main window put together: the widget, the logic behind it, the event
// table between them and the endpoint's arrival notifications.
class MorvaneWindow {
public:
    // Builds the window and runs its initialisation; it is not shown yet.
    MorvaneWindow();
    ~MorvaneWindow();

    // Centred on the screen, then shown.
    void ShowCentred();

    MainFormWidget& Form() { return *m_form; }
    CMorvaneDlg& Dlg() { return *m_dlg; }
    TrafficLogStore& TrafficLog() { return *m_log; }
    // "통신 기록", made when first opened.
    TrafficLogWindow& ShowTrafficLog();
    // "포트 설정", made anew at every opening so that it lists the devices present.
    PortSettingsWindow& ShowPortSettings();
    // "세트 적용", made when first opened.
    ApplySetWindow& ShowApplySet();
    // The sends since "세트 기록 시작" (or since the program began) saved as a set.
    bool SaveRecordedSet(const QString& path);
    // Where the port settings find the devices present; udev unless a test says otherwise.
    void SetSerialDeviceFinder(SerialDeviceFinder finder) { m_findDevices = std::move(finder); }

private:
    // Lookups end by their answer or by their deadline: the timer follows the nearest.
    void FollowLookups();
    void OnLookupsProgress();
    // Bytes from the serial device are read while a port is open.
    void FollowSerialPort();
    // After every event of the window: a send may have started a look-up or opened a port.
    void AfterEvent();

    std::unique_ptr<TrafficLogStore> m_log;
    FilesInUse m_filesInUse;  // what the windows read or record to, which no save may write over
    std::unique_ptr<MainFormWidget> m_form;
    std::unique_ptr<CMorvaneDlg> m_dlg;
    std::unique_ptr<TrafficLogWindow> m_logWindow;
    std::unique_ptr<PortSettingsWindow> m_portsWindow;
    std::unique_ptr<ApplySetWindow> m_applyWindow;
    SerialDeviceFinder m_findDevices = FindSerialDevices;
    std::unique_ptr<QSocketNotifier> m_serialInput;
    std::unique_ptr<QTimer> m_lookupDeadline;
    std::unique_ptr<QSocketNotifier> m_lookupAnswers;
    std::unique_ptr<QSocketNotifier> m_arrivals;
};
