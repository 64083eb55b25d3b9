#pragma once

#include "win32/windows_api.h"

// A window's content that may be larger than the part of it in view (a
// screen too small for the layout at its scale): scroll bars for the part
// that does not fit, the children moved as they scroll, and where the
// content stands now, for whoever places or paints in it.
class ScrolledContent {
public:
    // The window and its content's whole size, in pixels.
    void Attach(HWND window, SIZE content);
    void SetContentSize(SIZE content);
    SIZE ContentSize() const { return m_content; }
    // After the window was sized: bars where the content does not fit, and
    // the content brought back where the window grew past its end.
    void Update();
    // WM_HSCROLL, WM_VSCROLL and WM_MOUSEWHEEL: true where taken.
    bool Take(UINT message, WPARAM wParam);
    void ScrollTo(POINT offset);
    // How far the content is scrolled: its point at the client area's top left.
    POINT Offset() const { return m_offset; }

private:
    int Page(int bar) const;

    HWND m_window = nullptr;
    SIZE m_content{0, 0};
    POINT m_offset{0, 0};
    bool m_updating = false;
};
