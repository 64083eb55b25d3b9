// Morvane on Windows: the same logic as on Linux, on the platform's own
// dialog, sockets and serial ports.
#include <cstdio>

#include "form/layout.h"
#include "transport/client_sock.h"
#include "transport/serial_port.h"
#include "win32/main_window.h"
#include "win32/wide_text.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    if (!SocketLibraryStartup()) {
        MessageBoxW(nullptr, Wide(kStringSocketStartupFailed).c_str(), kProgramName, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    int result = 0;
    {
        Win32MainWindow window(instance);
        if (window.Open())
            result = window.Run();
    }
    ReleaseAllSerialPorts();
    WSACleanup();
    return result == 1 || result == 2 ? 0 : result;
}
