// The program as it starts (see src/app/main.cpp), for tests that end it from
// outside: once the window is up it opens COM1 through the window's own
// handlers (and, with "stall", fills the line of a device that stopped
// reading and queues a burst of presses behind it), or starts a look-up that
// never answers, and says so on standard output. The test then signals it,
// kills it or takes its display away.
#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>

#include <chrono>

#include <cstdio>

#include "app/morvane_app.h"
#include "app/morvane_window.h"

namespace {

void OpenCom1(MorvaneWindow& window)
{
    CMorvaneDlg& dlg = window.Dlg();
    dlg.OnSelectFieldDevice();
    window.Form().SetSelection(ControlId::Route, 1);
    dlg.OnSelChangeRoute();
    window.Form().SetSelection(ControlId::SerialPortList, 0);
    window.Form().SetSelection(ControlId::SerialBaud, 0);
    dlg.OnSendRow(1);
    std::printf(dlg.State().m_bSerialOpen ? "port open\n" : "port not open\n");
}

// Sends until a frame meets a full line and waits out its bound, then
// queues presses on the send button as a burst of clicks would queue.
void StallCom1(MorvaneWindow& window)
{
    OpenCom1(window);
    window.Form().SetText(ControlId::CommandRow2, "01 02 03 04 05 06 07 08");
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < 20000; ++i) {
        const auto start = Clock::now();
        window.Dlg().OnSendRow(1);
        if (Clock::now() - start >= std::chrono::milliseconds(100))
            break;
    }
    QWidget* button = window.Form().Control(ControlId::SendRow2);
    const QPointF centre = QRectF(button->rect()).center();
    for (int i = 0; i < 4000; ++i) {
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, centre, button->mapToGlobal(centre),
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                            button->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                                                            Qt::NoModifier));
    }
    std::printf("presses queued\n");
}

void HangOnALookUp(MorvaneWindow& window)
{
    CMorvaneDlg& dlg = window.Dlg();
    dlg.Sender().Lookups().SetLookupFunction([](const std::string&, std::string&) -> std::optional<in_addr> {
        for (;;)
            sleep(60);
    });
    dlg.OnSelectGateway();
    dlg.Gateway().OnCanSet();
    window.Form().SetText(ControlId::TargetAddr, "gw.silent.test");
    dlg.OnSendRow(0);
    std::printf("look-up pending\n");
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    CMorvaneApp theApp([mode](MorvaneWindow& window) {
        if (mode == "look-up")
            HangOnALookUp(window);
        else if (mode == "stall")
            StallCom1(window);
        else
            OpenCom1(window);
        std::fflush(stdout);
    });
    theApp.InitInstance();
    return 0;
}
