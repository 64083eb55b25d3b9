#pragma once

#include "win32/windows_api.h"

// The window program is aware of each monitor's scale (its manifest): it
// lays out and draws at the DPI of the monitor a window is on, and again
// when the window moves to one of another scale (WM_DPICHANGED). Sizes
// here are given at 96 DPI, Windows' 100 %.
inline constexpr UINT kBaseDpi = 96;

// The DPI of the monitor the window is on (the system's where Windows is
// older than 10 1607 and cannot say).
UINT WindowDpi(HWND window);
// A size in pixels at 96 DPI, at `dpi`.
inline int AtDpi(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kBaseDpi)); }

// The system's message font (as dialogs use it) at `dpi`; the caller deletes it.
HFONT MessageFontAt(UINT dpi);
// Gives every child of the window the font.
void SetFontOfChildren(HWND window, HFONT font);

// Where a window of `size` goes on the monitor of `beside` (or the primary
// one): centred on its work area where it fits, else at the work area's top
// left with its size cut to the work area, so that its title bar is always
// on the screen. The window's rectangle.
RECT PlaceOnScreen(HWND beside, SIZE size);
