#pragma once

#include <functional>

#include "win32/windows_api.h"

// The Windows program's start: the common controls, the socket library (its
// failure shows the message with an exclamation icon and no window), then
// the main window's run. The program's exit status.
int RunMorvane(HINSTANCE instance, const std::function<bool()>& socketStartup);
