#pragma once

#include "win32/windows_api.h"

// A window class of this program's, registered at its first use.
void RegisterClassOnce(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, int backgroundColour);
