#pragma once

#include "win32/windows_api.h"

// The About box: modal over the owner, centred on it; OK, Enter, Escape and
// the close box end it.
void RunAboutBox(HINSTANCE instance, HWND owner);
