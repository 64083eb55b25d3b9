#include "win32/port_settings_window.h"

#include "transport/serial_server_name.h"
#include "transport/windows/can_adapter_ports.h"
#include "win32/wide_text.h"
#include "win32/window_class.h"

namespace {

constexpr wchar_t kClassName[] = L"MorvanePortSettings";
constexpr wchar_t kTitle[] = L"포트 설정";
enum ButtonId : int { kSave = 301, kClose = 302 };
constexpr int kMargin = 10, kRowHeight = 26, kLabelWidth = 60, kChoiceWidth = 180, kServerWidth = 220;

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
    ShowStored();
    ShowWindow(m_window, SW_SHOW);
    SetForegroundWindow(m_window);
}

void Win32PortSettingsWindow::Create(HWND owner)
{
    RegisterClassOnce(m_instance, kClassName, WindowProc, COLOR_BTNFACE);
    const int height = 2 * kMargin + (kPorts + 2) * (kRowHeight + 4) + 40;
    m_window = CreateWindowExW(0, kClassName, kTitle, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                               CW_USEDEFAULT, 3 * kMargin + kLabelWidth + kChoiceWidth + kServerWidth + 24, height, owner, nullptr,
                               m_instance, this);
    const auto child = [this](const wchar_t* kind, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id) {
        const HWND made = CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, m_window,
                                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), m_instance, nullptr);
        SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return made;
    };
    child(L"STATIC", L"장치", 0, kMargin + kLabelWidth, kMargin, kChoiceWidth, kRowHeight - 8, 0);
    child(L"STATIC", L"시리얼 장치 서버 (tcp://호스트:포트, rfc2217://호스트:포트)", 0,
          2 * kMargin + kLabelWidth + kChoiceWidth, kMargin, kServerWidth, kRowHeight - 8, 0);
    for (int port = 1; port <= kPorts; ++port) {
        const int y = kMargin + port * (kRowHeight + 4);
        child(L"STATIC", Wide("COM" + std::to_string(port)).c_str(), 0, kMargin, y + 4, kLabelWidth, kRowHeight - 4, 0);
        const HWND row = child(L"COMBOBOX", L"", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, kMargin + kLabelWidth, y,
                               kChoiceWidth, 300, 100 + port);
        SendMessageW(row, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"직렬 장치"));
        for (int rate = 0; rate <= static_cast<int>(CanBitRate::k1M); ++rate)
            SendMessageW(row, CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(
                             Wide("CAN 어댑터 " + std::string(CanBitRateName(static_cast<CanBitRate>(rate)))).c_str()));
        m_rows[static_cast<std::size_t>(port - 1)] = row;
        m_servers[static_cast<std::size_t>(port - 1)] =
            child(L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 2 * kMargin + kLabelWidth + kChoiceWidth, y + 2,
                  kServerWidth, kRowHeight - 4, 200 + port);
    }
    const int buttonsY = kMargin + (kPorts + 1) * (kRowHeight + 4) + 6;
    child(L"BUTTON", L"저장", WS_TABSTOP | BS_DEFPUSHBUTTON, kMargin + kLabelWidth, buttonsY, 86, kRowHeight, kSave);
    child(L"BUTTON", L"닫기", WS_TABSTOP | BS_PUSHBUTTON, kMargin + kLabelWidth + 94, buttonsY, 86, kRowHeight, kClose);
}

void Win32PortSettingsWindow::ShowStored()
{
    const CanAdapterPorts& marked = StoredCanAdapters();
    for (int port = 1; port <= kPorts; ++port) {
        const auto found = marked.find(port);
        SendMessageW(Row(port), CB_SETCURSEL, found == marked.end() ? 0 : static_cast<int>(found->second) + 1, 0);
        const auto server = StoredServerPorts().find(port);
        SetWindowTextW(ServerRow(port), server == StoredServerPorts().end() ? L"" : Wide(server->second).c_str());
    }
}

bool Win32PortSettingsWindow::Save()
{
    CanAdapterPorts adapters;
    PortMapping servers;
    for (int port = 1; port <= kPorts; ++port) {
        if (const auto choice = SendMessageW(Row(port), CB_GETCURSEL, 0, 0); choice > 0)
            adapters[port] = static_cast<CanBitRate>(choice - 1);
        std::wstring typed(static_cast<std::size_t>(GetWindowTextLengthW(ServerRow(port))) + 1, L'\0');
        typed.resize(static_cast<std::size_t>(GetWindowTextW(ServerRow(port), typed.data(), static_cast<int>(typed.size()))));
        std::string server = Utf8(typed);
        server.erase(0, server.find_first_not_of(' '));
        server.erase(server.find_last_not_of(' ') + 1);
        if (server.empty())
            continue;
        std::string why;
        if (!ParseSerialServerName(server, why) || !DevicePathProblem(server).empty()) {
            MessageBoxW(m_window,
                        Wide("COM" + std::to_string(port) + ": 시리얼 장치 서버는 tcp://호스트:포트 또는 "
                             "rfc2217://호스트:포트 (포트 1~65535)입니다: " + server)
                            .c_str(),
                        kTitle, MB_OK | MB_ICONWARNING);
            return false;
        }
        servers[port] = server;
    }
    std::string why;
    if (!SaveCanAdapters(m_settingsPath, adapters, why, servers)) {
        MessageBoxW(m_window, Wide("포트 설정을 저장하지 못했습니다: " + why).c_str(), kTitle, MB_OK | MB_ICONWARNING);
        return false;
    }
    UseStoredCanAdapters(std::move(adapters), std::move(servers));
    return true;
}

LRESULT CALLBACK Win32PortSettingsWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<Win32PortSettingsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self != nullptr && self->m_window != nullptr ? self->Handle(message, wParam, lParam)
                                                        : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32PortSettingsWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE: ShowWindow(m_window, SW_HIDE); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kSave) {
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
