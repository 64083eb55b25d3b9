#include "win32/window_scale.h"

WindowScale::~WindowScale()
{
    if (m_font != nullptr)
        DeleteObject(m_font);
}

RECT WindowScale::Place(HWND owner, int width, int height) const
{
    return PlaceOnScreen(owner, {(*this)(width), (*this)(height)});
}

void WindowScale::ApplyFont(HWND window)
{
    const HFONT made = MessageFontAt(m_dpi);
    SetFontOfChildren(window, made);
    if (m_font != nullptr)
        DeleteObject(m_font);
    m_font = made;
}

void WindowScale::Change(HWND window, WPARAM wParam, LPARAM lParam)
{
    m_dpi = HIWORD(wParam);
    const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyFont(window);
}
