#pragma once

#include "win32/dpi.h"

// What a window of the program's own (not a dialog from a template) needs
// to be drawn at its monitor's DPI: the sizes of its layout, given at 96
// DPI, at that DPI, and its children's font made at it.
class WindowScale {
public:
    WindowScale() = default;
    WindowScale(const WindowScale&) = delete;
    WindowScale& operator=(const WindowScale&) = delete;
    ~WindowScale();

    // The DPI of a window about to be made beside `owner` (on its monitor).
    void Begin(HWND owner) { m_dpi = WindowDpi(owner); }
    // A window of `width` by `height` (at 96 DPI) on the owner's screen:
    // centred, or at the top left where the screen is smaller.
    RECT Place(HWND owner, int width, int height) const;
    // Its children made: each takes the message font at the window's DPI.
    void ApplyFont(HWND window);
    // WM_DPICHANGED: the window where Windows suggests and its children's
    // font anew; the caller lays its children out again after.
    void Change(HWND window, WPARAM wParam, LPARAM lParam);

    // Pixels at 96 DPI, at the window's DPI.
    int operator()(int pixels) const { return AtDpi(pixels, m_dpi); }
    UINT Dpi() const { return m_dpi; }
    HFONT Font() const { return m_font; }

private:
    UINT m_dpi = kBaseDpi;
    HFONT m_font = nullptr;
};
