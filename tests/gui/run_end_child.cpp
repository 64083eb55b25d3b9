// The program as it starts (see src/app/main.cpp), for tests that end it from
// outside: once the window is up it opens COM1 through the window's own
// handlers, or starts a look-up that never answers, and says so on standard
// output. The test then signals it, kills it or takes its display away.
#include <unistd.h>

#include <QApplication>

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
    dlg.OnSendRow2();
    std::printf(dlg.m_bSerialOpen ? "port open\n" : "port not open\n");
}

void HangOnALookUp(MorvaneWindow& window)
{
    CMorvaneDlg& dlg = window.Dlg();
    dlg.m_lookups.SetLookupFunction([](const std::string&, std::string&) -> std::optional<in_addr> {
        for (;;)
            sleep(60);
    });
    dlg.OnSelectGateway();
    dlg.OnCanSet();
    window.Form().SetText(ControlId::TargetAddr, "gw.silent.test");
    dlg.OnSendRow1();
    std::printf("look-up pending\n");
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const bool lookUp = argc > 1 && std::string(argv[1]) == "look-up";
    CMorvaneApp theApp({SocketLibraryStartup, [lookUp](MorvaneWindow& window) {
                            if (lookUp)
                                HangOnALookUp(window);
                            else
                                OpenCom1(window);
                            std::fflush(stdout);
                        }});
    theApp.InitInstance();
    return 0;
}
