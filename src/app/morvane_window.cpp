#include "app/morvane_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include "app/event_table.h"

MorvaneWindow::MorvaneWindow()
    : m_form(std::make_unique<MainFormWidget>()), m_dlg(std::make_unique<CMorvaneDlg>(*m_form))
{
    CMorvaneDlg& dlg = *m_dlg;
    m_form->SetControlEventSink([&dlg](ControlId id, ControlEvent event) { DispatchControlEvent(dlg, id, event); });
    m_form->SetSystemCommandSink([&dlg](unsigned command) { dlg.OnSysCommand(command); });
    m_form->SetCancelSink([&dlg] { dlg.OnCancel(); });
    dlg.OnInitDialog();

    if (dlg.m_pSocket && dlg.m_pSocket->Handle() >= 0) {
        m_arrivals = std::make_unique<QSocketNotifier>(dlg.m_pSocket->Handle(), QSocketNotifier::Read);
        QObject::connect(m_arrivals.get(), &QSocketNotifier::activated, [&dlg] { dlg.DrainReceive(); });
    }
}

MorvaneWindow::~MorvaneWindow()
{
    m_arrivals.reset();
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
