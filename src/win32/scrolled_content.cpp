/*
 * Scrolls a window's child controls by moving them, and keeps m_offset equal to how far they have
 * been moved. Attach and SetContentSize give the content's size, Update sets the bars from it and
 * from the client area, and Take turns bar and wheel messages into a wanted position. Movement
 * ends in ScrollTo, which clamps that position. Until Attach gives a window, Update, Take and
 * ScrollTo do nothing.
 */
#include "win32/scrolled_content.h"

#include <algorithm>

namespace {

constexpr int kLineStep = 24;  // pixels an arrow of a scroll bar moves

}  // namespace

// Takes the children as standing unscrolled: the offset is zeroed and nothing is moved to match.
void ScrolledContent::Attach(HWND window, SIZE content)
{
    m_window = window;
    m_content = content;
    m_offset = {0, 0};
    Update();
}

void ScrolledContent::SetContentSize(SIZE content)
{
    m_content = content;
    Update();
}

int ScrolledContent::Page(int bar) const
{
    RECT client{};
    GetClientRect(m_window, &client);
    return bar == SB_HORZ ? client.right : client.bottom;
}

void ScrolledContent::Update()
{
    // A bar shown or hidden here sizes the client area, and the window's
    // WM_SIZE comes back here: that inner call has nothing to add.
    if (m_window == nullptr || m_updating)
        return;
    m_updating = true;
    // Twice: a bar that appears takes room from the other direction.
    for (int pass = 0; pass < 2; ++pass) {
        for (const int bar : {SB_HORZ, SB_VERT}) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            info.nMin = 0;
            // The range includes its last position, hence size - 1. For a content of 740 in a
            // client area of 700 the bar can reach 739 - 700 + 1 = 40, the same limit that
            // ScrollTo computes. With a page of 740 nothing is left to scroll and the system hides
            // the bar.
            info.nMax = (bar == SB_HORZ ? m_content.cx : m_content.cy) - 1;
            info.nPage = static_cast<UINT>(std::max(0, Page(bar)));
            info.nPos = bar == SB_HORZ ? m_offset.x : m_offset.y;
            SetScrollInfo(m_window, bar, &info, TRUE);
        }
    }
    m_updating = false;
    // Where the window now shows past the content's end, the content comes back.
    ScrollTo(m_offset);
}

void ScrolledContent::ScrollTo(POINT wanted)
{
    if (m_window == nullptr)
        return;
    const LONG mostX = std::max(0L, m_content.cx - static_cast<LONG>(Page(SB_HORZ)));
    const LONG mostY = std::max(0L, m_content.cy - static_cast<LONG>(Page(SB_VERT)));
    const POINT offset{std::clamp(wanted.x, 0L, mostX), std::clamp(wanted.y, 0L, mostY)};
    if (offset.x == m_offset.x && offset.y == m_offset.y)
        return;
    // The children move against the offset: going from 0 to 24 moves them by -24.
    ScrollWindowEx(m_window, m_offset.x - offset.x, m_offset.y - offset.y, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    m_offset = offset;
    SetScrollPos(m_window, SB_HORZ, m_offset.x, TRUE);
    SetScrollPos(m_window, SB_VERT, m_offset.y, TRUE);
}

bool ScrolledContent::Take(UINT message, WPARAM wParam)
{
    if (m_window == nullptr)
        return false;
    if (message == WM_MOUSEWHEEL) {
        // One notch is a delta of 120 and moves three lines, 72 pixels; a positive delta goes
        // towards the top.
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        ScrollTo({m_offset.x, m_offset.y - notches * 3 * kLineStep});
        return true;
    }
    if (message != WM_HSCROLL && message != WM_VSCROLL)
        return false;
    const int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(m_window, bar, &info);
    int position = info.nPos;
    switch (LOWORD(wParam)) {
    case SB_LINEUP: position -= kLineStep; break;
    case SB_LINEDOWN: position += kLineStep; break;
    case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = info.nMin; break;
    // This lies past the last useful offset, and ScrollTo clamps it.
    case SB_BOTTOM: position = info.nMax; break;
    default: return true;
    }
    ScrollTo(bar == SB_HORZ ? POINT{position, m_offset.y} : POINT{m_offset.x, position});
    return true;
}
