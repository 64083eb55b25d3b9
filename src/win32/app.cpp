/*
 * Brings up the controls, the socket library and the main window in that order, and releases the
 * ports and Winsock after the run.
 */
#include "win32/app.h"

#include "form/layout.h"
#include "transport/serial_port.h"
#include "transport/windows/can_adapter_ports.h"
#include "win32/main_window.h"
#include "win32/wide_text.h"

int RunMorvane(HINSTANCE instance, const std::function<bool()>& socketStartup)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    if (!socketStartup()) {
        MessageBoxW(nullptr, Wide(kStringSocketStartupFailed).c_str(), kProgramName, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // The ports marked as CAN adapters in 포트 설정.
    LoadStoredCanAdaptersOrReport();
    {
        // The inner scope destroys the window before the ports are released and Winsock is shut
        // down.
        Win32MainWindow window(instance);
        if (window.Open())
            window.Run();
    }
    ReleaseAllSerialPorts();
    WSACleanup();
    return 0;
}
