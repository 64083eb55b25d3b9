#include "app/morvane_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include "state/event_table.h"
#include "app/termination_signals.h"
#include "log/traffic_log.h"
#include "ui/apply_set_window.h"
#include "ui/port_names.h"
#include "ui/port_settings_window.h"
#include "ui/set_saving.h"
#include "ui/traffic_log_window.h"
#include "ui/window_fit.h"

#include <QShortcut>

MorvaneWindow::MorvaneWindow()
    : m_log(std::make_unique<TrafficLogStore>()),
      m_form(std::make_unique<MainFormWidget>()),
      m_dlg(std::make_unique<CMorvaneDlg>(*m_form)),
      m_lookupDeadline(std::make_unique<QTimer>())
{
    CMorvaneDlg& dlg = *m_dlg;
    m_lookupDeadline->setSingleShot(true);
    QObject::connect(m_lookupDeadline.get(), &QTimer::timeout, [this] { OnLookupsProgress(); });
    if (dlg.Sender().Lookups().WakeHandle() >= 0) {
        m_lookupAnswers = std::make_unique<QSocketNotifier>(dlg.Sender().Lookups().WakeHandle(), QSocketNotifier::Read);
        QObject::connect(m_lookupAnswers.get(), &QSocketNotifier::activated, [this] { OnLookupsProgress(); });
    }
    m_form->SetControlEventSink([this, &dlg](ControlId id, ControlEvent event) {
        // Once a signal has asked the program to end, what is still queued
        // (a burst of presses, each holding a stalled port for its bound)
        // ends it at once instead.
        if (EndRequested()) {
            dlg.OnOK();
            return;
        }
        DispatchControlEvent(dlg, id, event);
        AfterEvent();
    });
    m_form->SetSystemCommandSink([&dlg](unsigned command) { dlg.OnSysCommand(command); });
    m_form->SetCancelSink([&dlg] { dlg.OnCancel(); });
    m_form->SetPortNames([this] { return PresentPortNames(m_findDevices ? m_findDevices() : std::vector<SerialDeviceInfo>{}); });
    dlg.SetTrafficObserver(m_log.get());  // recording starts with the program
    dlg.OnInitDialog();

    // Beside the window's own items, before the separator and the About item that close the menu.
    m_form->AddWindowMenuItem(QStringLiteral("통신 기록(&L)..."), [this] { ShowTrafficLog(); });
    m_form->AddWindowMenuItem(QStringLiteral("포트 설정(&P)..."), [this] { ShowPortSettings(); });
    // Command sets: a recording starts at a mark in the log and is saved from the sends since.
    m_form->AddWindowMenuItem(QStringLiteral("세트 기록 시작(&R)"), [this] { m_log->SetMark(); });
    m_form->AddWindowMenuItem(QStringLiteral("세트 저장(&S)..."), [this] { SaveRecordedSet(ChooseSetPathToSave(m_form.get())); });
    m_form->AddWindowMenuItem(QStringLiteral("세트 적용(&T)..."), [this] { ShowApplySet(); });
    auto* logKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), m_form.get());
    QObject::connect(logKey, &QShortcut::activated, [this] { ShowTrafficLog(); });

    if (const std::intptr_t arrivals = dlg.Sender().ArrivalsHandle(); arrivals >= 0) {
        m_arrivals = std::make_unique<QSocketNotifier>(static_cast<qintptr>(arrivals), QSocketNotifier::Read);
        QObject::connect(m_arrivals.get(), &QSocketNotifier::activated, [&dlg] { dlg.Sender().DrainReceive(); });
    }
}

// Reached from both the wake notifier and the timer. Progress may change or remove the nearest
// deadline, so the timer is set again each time.
void MorvaneWindow::OnLookupsProgress()
{
    m_dlg->Sender().OnLookupsProgress();
    FollowLookups();
}

// A control event may have started a lookup or changed the serial port, so both are followed after
// each dispatched event.
void MorvaneWindow::AfterEvent()
{
    FollowLookups();
    FollowSerialPort();
}

void MorvaneWindow::FollowSerialPort()
{
    const int fd = static_cast<int>(m_dlg->Sender().SerialReadyHandle());
    // A disabled notifier is replaced even when the number matches, because the system reuses
    // descriptor numbers and a reopened port may get the same one.
    if (m_serialInput && m_serialInput->isEnabled() && static_cast<int>(m_serialInput->socket()) == fd)
        return;
    // The old notifier goes before the new one is made, so that two never watch the same
    // descriptor.
    m_serialInput.reset();
    if (fd < 0)
        return;
    m_serialInput = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    // Disabled rather than destroyed on failure, since this runs inside the notifier's own signal.
    // Left enabled, a hung-up descriptor would stay readable and fire again and again.
    QObject::connect(m_serialInput.get(), &QSocketNotifier::activated, [this] {
        if (!m_dlg->Sender().OnSerialInput())
            m_serialInput->setEnabled(false);  // the device has gone: nothing more will come
    });
}

PortSettingsWindow& MorvaneWindow::ShowPortSettings()
{
    m_portsWindow = std::make_unique<PortSettingsWindow>(m_findDevices, PortSettingsPath());
    ShowOnItsScreen(m_portsWindow.get(), true);
    return *m_portsWindow;
}

TrafficLogWindow& MorvaneWindow::ShowTrafficLog()
{
    const bool first = !m_logWindow;
    if (first) {
        m_logWindow = std::make_unique<TrafficLogWindow>(*m_log, m_filesInUse);
        CloseOnEscape(m_logWindow.get());
    }
    ShowOnItsScreen(m_logWindow.get(), first);
    return *m_logWindow;
}

bool MorvaneWindow::SaveRecordedSet(const QString& path)
{
    // An empty path saves nothing and gives false. The snapshot is taken only now, so it also
    // holds events logged while the path was being chosen.
    return !path.isEmpty() && SaveEventsAsSet(m_form.get(), m_log->SnapshotFrom(m_log->Mark()), path, m_filesInUse);
}

ApplySetWindow& MorvaneWindow::ShowApplySet()
{
    const bool first = !m_applyWindow;
    if (first) {
        m_applyWindow = std::make_unique<ApplySetWindow>(m_dlg->Sender().Links(), m_log.get(), m_filesInUse);
        CloseOnEscape(m_applyWindow.get());
    }
    ShowOnItsScreen(m_applyWindow.get(), first);
    return *m_applyWindow;
}

void MorvaneWindow::FollowLookups()
{
    const auto deadline = m_dlg->Sender().Lookups().NextDeadline();
    if (!deadline) {
        if (m_lookupDeadline->isActive())
            m_lookupDeadline->stop();
        return;
    }
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(*deadline - HostLookups::Clock::now()).count();
    m_lookupDeadline->start(static_cast<int>(std::max<long long>(0, left) + 1));
}

// Notifiers and tool windows go first, as they use the sender inside the dialog. The dialog goes
// before the form it refers to. The log is not reset here, so it outlives the dialog that reports
// to it.
MorvaneWindow::~MorvaneWindow()
{
    m_arrivals.reset();
    m_serialInput.reset();
    m_applyWindow.reset();  // a serial device being written finishes its frame first
    m_logWindow.reset();
    m_portsWindow.reset();
    m_lookupAnswers.reset();
    m_lookupDeadline.reset();
    m_dlg->OnDestroy();
    m_dlg.reset();
    m_form.reset();
}

void MorvaneWindow::ShowCentred()
{
    // Centred where it fits; on a screen too small for it at its scale, at
    // the screen's top left, as large as the screen, its canvas scrolling.
    PlaceOnItsScreen(m_form.get(), [this](QSize room) { return m_form->SizeIn(room); });
    m_form->show();
    m_form->activateWindow();
}
