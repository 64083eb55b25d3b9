#include "app/morvane_app.h"

#include <QApplication>

#include "app/morvane_window.h"
#include "app/termination_signals.h"
#include "transport/posix/port_mapping.h"
#include "ui/korean_qt_texts.h"
#include "ui/look.h"

bool CMorvaneApp::InitInstance()
{
    QApplication::setFont(ApplicationFont(QApplication::font()));
    // The settings storage gets its name; nothing is ever stored under it.
    QCoreApplication::setOrganizationName(QStringLiteral("로컬 응용 프로그램 마법사에서 생성된 응용 프로그램"));

    // The user's port settings; a damaged file is reported and ignored.
    LoadStoredPortMappingOrReport();
    MorvaneWindow window;
    // Queued: the run ends from the event loop itself, not from inside the click that asked for it.
    QObject::connect(&window.Form(), &MainFormWidget::RunEnded, qApp, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    // A signal ends the run as the end button does; the window then closes
    // the port and the program exits normally.
    const TerminationSignals endOnSignal([&window] { window.Dlg().OnOK(); });
    ReleasePortsAtAnyExit();
    // Qt's own dialogs speak Korean from the moment the window can be used;
    // reading their texts waits until the window is on the screen.
    QObject::connect(&window.Form(), &MainFormWidget::FirstPainted, qApp, [] { LoadKoreanQtTexts(); },
                     Qt::SingleShotConnection);
    window.ShowCentred();
    if (m_windowShown)
        m_windowShown(window);
    MarkRunInProgress(true);
    QApplication::exec();
    MarkRunInProgress(false);
    return false;
}
