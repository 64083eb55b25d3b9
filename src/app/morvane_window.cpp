#include "app/morvane_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>

#include "app/event_table.h"

MorvaneWindow::MorvaneWindow()
    : m_form(std::make_unique<MainFormWidget>()),
      m_dlg(std::make_unique<CMorvaneDlg>(*m_form)),
      m_lookupDeadline(std::make_unique<QTimer>())
{
    CMorvaneDlg& dlg = *m_dlg;
    m_lookupDeadline->setSingleShot(true);
    QObject::connect(m_lookupDeadline.get(), &QTimer::timeout, [this] { OnLookupsProgress(); });
    if (dlg.m_lookups.WakeHandle() >= 0) {
        m_lookupAnswers = std::make_unique<QSocketNotifier>(dlg.m_lookups.WakeHandle(), QSocketNotifier::Read);
        QObject::connect(m_lookupAnswers.get(), &QSocketNotifier::activated, [this] { OnLookupsProgress(); });
    }
    m_form->SetControlEventSink([this, &dlg](ControlId id, ControlEvent event) {
        DispatchControlEvent(dlg, id, event);
        FollowLookups();  // a send may have started one
    });
    m_form->SetSystemCommandSink([&dlg](unsigned command) { dlg.OnSysCommand(command); });
    m_form->SetCancelSink([&dlg] { dlg.OnCancel(); });
    dlg.OnInitDialog();

    if (dlg.m_pSocket && dlg.m_pSocket->Handle() >= 0) {
        m_arrivals = std::make_unique<QSocketNotifier>(dlg.m_pSocket->Handle(), QSocketNotifier::Read);
        QObject::connect(m_arrivals.get(), &QSocketNotifier::activated, [&dlg] { dlg.DrainReceive(); });
    }
}

void MorvaneWindow::OnLookupsProgress()
{
    m_dlg->OnLookupsProgress();
    FollowLookups();
}

void MorvaneWindow::FollowLookups()
{
    const auto deadline = m_dlg->m_lookups.NextDeadline();
    if (!deadline) {
        if (m_lookupDeadline->isActive())
            m_lookupDeadline->stop();
        return;
    }
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(*deadline - CHostLookups::Clock::now()).count();
    m_lookupDeadline->start(static_cast<int>(std::max<long long>(0, left) + 1));
}

MorvaneWindow::~MorvaneWindow()
{
    m_arrivals.reset();
    m_lookupAnswers.reset();
    m_lookupDeadline.reset();
    m_dlg->OnDestroy();
    m_dlg.reset();
    m_form.reset();
}

void MorvaneWindow::ShowCentred()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_form->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_form->move(frame.topLeft());
    }
    m_form->show();
    m_form->activateWindow();
}
