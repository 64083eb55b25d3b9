/*
 * Lets the user mark each COM port as a wired device or as a CAN adapter at one bit rate. Show
 * builds the window on first use and fills the rows from the marks this run holds; Save reads the
 * rows back into a map of port to rate, writes the file and then puts the map in force. Filling
 * and reading share one code, the position in a row's list. Closing only hides the window, so the
 * row handles stay good for the next showing.
 */
#include "win32/port_settings_window.h"

#include "transport/windows/can_adapter_ports.h"
#include "win32/wide_text.h"
#include "win32/window_class.h"

namespace {

constexpr wchar_t kClassName[] = L"MorvanePortSettings";
constexpr wchar_t kTitle[] = L"포트 설정";
// The rows take ids 100 + port, so COM12 has 112; the buttons' ids must stay clear of that range.
enum ButtonId : int { kSave = 301, kClose = 302 };
constexpr int kMargin = 10, kRowHeight = 26, kLabelWidth = 60, kChoiceWidth = 180;

}  // namespace

Win32PortSettingsWindow::Win32PortSettingsWindow(HINSTANCE instance, std::wstring settingsPath)
    : m_instance(instance), m_settingsPath(std::move(settingsPath))
{
}

Win32PortSettingsWindow::~Win32PortSettingsWindow()
{
    if (m_window != nullptr)
        DestroyWindow(m_window);
}

void Win32PortSettingsWindow::Show(HWND owner)
{
    if (m_window == nullptr)
        Create(owner);
    // Done at each showing, so choices left unsaved when the window was last hidden are dropped.
    ShowStored();
    ShowWindow(m_window, SW_SHOW);
    SetForegroundWindow(m_window);
}

void Win32PortSettingsWindow::Create(HWND owner)
{
    RegisterClassOnce(m_instance, kClassName, WindowProc, COLOR_BTNFACE);
    // One more row than there are ports, for the buttons: with twelve ports 20 + 13 * 30 + 40 =
    // 450.
    const int height = 2 * kMargin + (kPorts + 1) * (kRowHeight + 4) + 40;
    m_window = CreateWindowExW(0, kClassName, kTitle, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                               CW_USEDEFAULT, 2 * kMargin + kLabelWidth + kChoiceWidth + 24, height, owner, nullptr,
                               m_instance, this);
    const auto child = [this](const wchar_t* kind, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id) {
        const HWND made = CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, m_window,
                                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), m_instance, nullptr);
        SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return made;
    };
    for (int port = 1; port <= kPorts; ++port) {
        const int y = kMargin + (port - 1) * (kRowHeight + 4);
        child(L"STATIC", Wide("COM" + std::to_string(port)).c_str(), 0, kMargin, y + 4, kLabelWidth, kRowHeight - 4, 0);
        const HWND row = child(L"COMBOBOX", L"", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, kMargin + kLabelWidth, y,
                               kChoiceWidth, 300, 100 + port);
        SendMessageW(row, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"직렬 장치"));
        // The rates must follow the wired entry in the order of their codes, since the index is
        // all that is read back: code 2 stands at index 3.
        for (int rate = 0; rate <= static_cast<int>(CanBitRate::k1M); ++rate)
            SendMessageW(row, CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(
                             Wide("CAN 어댑터 " + std::string(CanBitRateName(static_cast<CanBitRate>(rate)))).c_str()));
        m_rows[static_cast<std::size_t>(port - 1)] = row;
    }
    const int buttonsY = kMargin + kPorts * (kRowHeight + 4) + 6;
    child(L"BUTTON", L"저장", WS_TABSTOP | BS_DEFPUSHBUTTON, kMargin + kLabelWidth, buttonsY, 86, kRowHeight, kSave);
    child(L"BUTTON", L"닫기", WS_TABSTOP | BS_PUSHBUTTON, kMargin + kLabelWidth + 94, buttonsY, 86, kRowHeight, kClose);
}

void Win32PortSettingsWindow::ShowStored()
{
    const CanAdapterPorts& marked = StoredCanAdapters();
    for (int port = 1; port <= kPorts; ++port) {
        // A port without a mark is missing from the map and shows as wired, index 0.
        const auto found = marked.find(port);
        SendMessageW(Row(port), CB_SETCURSEL, found == marked.end() ? 0 : static_cast<int>(found->second) + 1, 0);
    }
}

bool Win32PortSettingsWindow::Save()
{
    CanAdapterPorts adapters;
    // Wired rows stay out of the map, and so does a row with no choice, for which the control
    // answers -1. Index 3 gives rate code 2 again.
    for (int port = 1; port <= kPorts; ++port)
        if (const auto choice = SendMessageW(Row(port), CB_GETCURSEL, 0, 0); choice > 0)
            adapters[port] = static_cast<CanBitRate>(choice - 1);
    std::string why;
    // The file comes first: when it cannot be written, this run keeps its earlier marks too.
    if (!SaveCanAdapters(m_settingsPath, adapters, why)) {
        MessageBoxW(m_window, Wide("포트 설정을 저장하지 못했습니다: " + why).c_str(), kTitle, MB_OK | MB_ICONWARNING);
        return false;
    }
    UseStoredCanAdapters(std::move(adapters));
    return true;
}

LRESULT CALLBACK Win32PortSettingsWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<Win32PortSettingsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // m_window is still null while CreateWindowExW runs, so the messages sent during creation take
    // the default path and Handle can rely on the handle.
    return self != nullptr && self->m_window != nullptr ? self->Handle(message, wParam, lParam)
                                                        : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32PortSettingsWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE: ShowWindow(m_window, SW_HIDE); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kSave) {
            // After a failed save the window stays open with the user's choices still in it.
            if (Save())
                ShowWindow(m_window, SW_HIDE);
            return 0;
        }
        if (LOWORD(wParam) == kClose) {
            ShowWindow(m_window, SW_HIDE);
            return 0;
        }
        break;
    default: break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}
