// Morvane on Windows: the same logic as on Linux, on the platform's own
// dialog, sockets and serial ports.
#include "transport/client_sock.h"
#include "win32/app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return RunMorvane(instance, SocketLibraryStartup); }
