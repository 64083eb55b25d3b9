/*
 * Drives a real main window by sending or posting Win32 messages on the calling thread, and
 * answers the dialog boxes it opens. Clicks, typing and key presses end by pumping the window's
 * waiting messages, so a test can read the outcome as soon as the call returns. A CBT hook on the
 * same thread writes what a box showed through file-level pointers, so watchers must not overlap:
 * a second would take over the pointers and clear them when destroyed.
 */
#include "window_driver.h"

#include <doctest/doctest.h>

#include "transport/client_sock.h"
#include "win32/wide_text.h"

namespace {

// The hook has no other way back to its watcher.
std::vector<ShownMessage>* g_shown = nullptr;
// The hook skips this window, because a main window of the dialog class would otherwise be
// answered with OK as well.
HWND g_mainWindow = nullptr;

std::string WindowText(HWND window)
{
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return Utf8(text);
}

HWND FocusTarget(HWND control)
{
    // A drop-down list takes keys in its text field.
    const HWND field = FindWindowExW(control, nullptr, L"Edit", nullptr);
    return field != nullptr ? field : control;
}

// The message box's text control.
constexpr int kBoxText = 0xFFFF;

// Whether a box shows an icon: a shown static control that holds one.
bool ShowsIcon(HWND box)
{
    bool found = false;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM result) -> BOOL {
            wchar_t kind[16] = {};
            GetClassNameW(child, kind, 16);
            // The static control's type is a number in the low style bits, not a flag, so it is
            // masked out and compared whole.
            if (std::wstring(kind) == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
                (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) && SendMessageW(child, STM_GETICON, 0, 0) != 0)
                *reinterpret_cast<bool*>(result) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

MessageWatcher::MessageWatcher(std::vector<ShownMessage>& shown, HWND mainWindow)
{
    // Both pointers are set before the hook exists, so its first call already has somewhere to
    // write.
    g_shown = &shown;
    g_mainWindow = mainWindow;
    m_hook = SetWindowsHookExW(WH_CBT, WatchDialogs, nullptr, GetCurrentThreadId());
}

MessageWatcher::~MessageWatcher()
{
    UnhookWindowsHookEx(m_hook);
    g_shown = nullptr;
    g_mainWindow = nullptr;
}

// A dialog box, as it becomes active: its caption, text and icon are kept
// and it is answered with OK once it runs.
LRESULT CALLBACK MessageWatcher::WatchDialogs(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && g_shown != nullptr) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t className[32] = {};
        GetClassNameW(box, className, 32);
        if (std::wstring(className) == L"#32770" && box != g_mainWindow) {
            const HWND text = GetDlgItem(box, kBoxText);
            g_shown->push_back({WindowText(box), text != nullptr ? WindowText(text) : std::string(), ShowsIcon(box)});
            // Posted, not sent: the box is only being activated here, and the message waits in the
            // queue until its modal loop takes it.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

WindowDriver::WindowDriver(Win32MainWindow::PortFinder findPorts) : window(GetModuleHandleW(nullptr))
{
    if (findPorts)
        window.SetPortFinder(std::move(findPorts));
    // As the program starts.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    REQUIRE(SocketLibraryStartup());
    REQUIRE(window.Open());
    m_watcher = std::make_unique<MessageWatcher>(messages, window.Window());
    Settle();
}

WindowDriver::~WindowDriver()
{
    m_watcher.reset();
    WSACleanup();
}

void WindowDriver::Click(ControlId id)
{
    SendMessageW(Control(id), BM_CLICK, 0, 0);
    Settle();
}

void WindowDriver::Type(ControlId id, const std::string& utf8)
{
    const HWND target = FocusTarget(Control(id));
    SetFocus(target);
    for (wchar_t c : Wide(utf8))
        SendMessageW(target, WM_CHAR, c, 1);
    Settle();
}

void WindowDriver::PressKey(ControlId id, WPARAM key)
{
    const HWND target = FocusTarget(Control(id));
    SetFocus(target);
    // Posted so that the key passes through the message loop, which can act on it before the
    // control does.
    PostMessageW(target, WM_KEYDOWN, key, 1);
    // Bits 30 and 31 say the key was down and is now released; the low 1 is the repeat count.
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
    Settle();
}

void WindowDriver::PressFocusedKey(WPARAM key)
{
    const HWND target = GetFocus();
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
    Settle();
}

void WindowDriver::ChooseWithKeyboard(ControlId id, int index)
{
    const int count = static_cast<int>(SendMessageW(Control(id), CB_GETCOUNT, 0, 0));
    // Going from 3 to 4 takes one Down press. The limit of count + 1 presses ends the loop when
    // the keys do not move the selection.
    for (int i = 0; i <= count && window.Form().GetSelection(id) != index; ++i) {
        const int before = window.Form().GetSelection(id);
        PressKey(id, before > index ? VK_UP : VK_DOWN);
    }
}

std::vector<std::string> WindowDriver::Items(ControlId id)
{
    std::vector<std::string> items;
    const int count = static_cast<int>(SendMessageW(Control(id), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        SendMessageW(Control(id), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(Utf8(text));
    }
    return items;
}
