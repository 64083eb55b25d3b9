#include "win32/main_window.h"

#include "state/event_table.h"
#include "state/port_list_names.h"
#include "form/layout.h"
#include "transport/windows/can_adapter_ports.h"
#include "transport/windows/present_serial_ports.h"
#include "win32/dialog_template.h"
#include "win32/dpi.h"
#include "win32/set_files.h"
#include "win32/wide_text.h"

namespace {

constexpr UINT kSocketReady = WM_APP + 1;
constexpr UINT_PTR kLookupTimer = 1;
// While a serial port is open, what its device sent is read this often: well
// within half a second, and a pulled adapter is noticed as soon.
constexpr UINT_PTR kSerialInputTimer = 2;
constexpr UINT kSerialInputPollMs = 100;
constexpr UINT kLookupPollMs = 50;  // Windows gives no descriptor to watch for finished look-ups
constexpr COLORREF kBackground = RGB(160, 230, 230);
constexpr int kPictureX = 702;
constexpr int kPictureY = 400;
constexpr int kPictureWidth = 117;
constexpr int kPictureHeight = 145;

}  // namespace

Win32MainWindow::Win32MainWindow(HINSTANCE instance)
    : m_instance(instance), m_logWindow(instance, m_log, m_filesInUse), m_form(instance),
      m_findPorts([] { return PresentSerialPorts(kLastMappedPort); })
{
}

Win32TrafficLogWindow& Win32MainWindow::ShowTrafficLog()
{
    m_logWindow.Show(Window());
    return m_logWindow;
}

Win32PortSettingsWindow& Win32MainWindow::ShowPortSettings()
{
    if (!m_portsWindow)
        m_portsWindow = std::make_unique<Win32PortSettingsWindow>(m_instance, CanAdapterSettingsPath(), m_findPorts);
    m_portsWindow->Show(Window());
    return *m_portsWindow;
}

// Needs m_dlg, made in WM_INITDIALOG: the window keeps a reference to its sender's links.
Win32ApplySetWindow& Win32MainWindow::ShowApplySet()
{
    if (!m_applyWindow)
        m_applyWindow = std::make_unique<Win32ApplySetWindow>(m_instance, m_dlg->Sender().Links(), &m_log, m_filesInUse);
    m_applyWindow->Show(Window());
    return *m_applyWindow;
}

bool Win32MainWindow::SaveRecordedSet(const std::wstring& path)
{
    // Saves the events from the log's mark on; the kSetMarkCommand menu item sets that mark.
    return SaveEventsAsSet(Window(), m_log.SnapshotFrom(m_log.Mark()), path, m_filesInUse);
}

Win32MainWindow::~Win32MainWindow()
{
    // The apply window is owned by this one, and Windows destroys owned windows with their owner,
    // so it goes first, while its handle is still valid. It also refers to links that belong to
    // m_dlg.
    m_applyWindow.reset();
    m_portsWindow.reset();
    if (Window() != nullptr)
        DestroyWindow(Window());
    // Handle uses m_dlg without a check, so the logic must outlive the window; the brush likewise
    // goes after the window that paints with it.
    m_dlg.reset();
    if (m_background != nullptr)
        DeleteObject(m_background);
}

bool Win32MainWindow::Open()
{
    m_template = BuildDialogTemplate(MainWindowTemplate(), DialogKind::MainWindow);
    const HWND window = CreateDialogIndirectParamW(m_instance, reinterpret_cast<LPCDLGTEMPLATEW>(m_template.data()),
                                                   nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
    if (window == nullptr)
        return false;
    PlaceOnItsScreen();
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return true;
}

int Win32MainWindow::Run()
{
    MSG message{};
    // m_result is tested before each wait, so an End called from a handler stops the loop without
    // a quit message. GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop, with
    // result 0.
    while (!m_result && GetMessageW(&message, nullptr, 0, 0) > 0)
        TakeMessage(message);
    return m_result.value_or(0);
}

// Takes only what is already queued and never waits; false tells the caller that the program has
// ended.
bool Win32MainWindow::PumpWaiting()
{
    MSG message{};
    while (!m_result && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        TakeMessage(message);
    return !m_result;
}

void Win32MainWindow::TakeMessage(MSG& message)
{
    // Escape closes the window of the program's own it is pressed in ("포트
    // 설정", "통신 기록", "세트 적용", a detail), as it closes a dialog.
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
        const HWND root = GetAncestor(message.hwnd, GA_ROOT);
        if (root != nullptr && root != Window()) {
            SendMessageW(root, WM_CLOSE, 0, 0);
            return;
        }
    }
    if (FilterKeyboard(message))
        return;
    if (Window() != nullptr && IsDialogMessageW(Window(), &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void Win32MainWindow::End(int result)
{
    // The first result stands. It is stored before OnDestroy runs, so a further call from there
    // returns here instead of repeating it.
    if (m_result)
        return;
    m_result = result;
    if (m_dlg)
        m_dlg->OnDestroy();
}

// Enter and Escape reach the focused control as ordinary keys: they never
// press a button and never end the window.
bool Win32MainWindow::FilterKeyboard(MSG& message)
{
    // wParam is a virtual key, so Shift and Caps Lock make no difference; the high bit of
    // GetKeyState means the key is down.
    if (message.message == WM_KEYDOWN && message.wParam == 'L' && (GetKeyState(VK_CONTROL) & 0x8000) &&
        Window() != nullptr && (message.hwnd == Window() || IsChild(Window(), message.hwnd))) {
        ShowTrafficLog();
        return true;
    }
    if (message.message != WM_KEYDOWN || (message.wParam != VK_RETURN && message.wParam != VK_ESCAPE))
        return false;
    if (Window() == nullptr || (message.hwnd != Window() && !IsChild(Window(), message.hwnd)))
        return false;
    // TranslateMessage posts the key's WM_CHAR, which is taken out of the queue at once and sent
    // straight to the control, past IsDialogMessageW. The key-down itself is not dispatched.
    TranslateMessage(&message);
    MSG character{};
    if (PeekMessageW(&character, message.hwnd, WM_CHAR, WM_CHAR, PM_REMOVE))
        SendMessageW(character.hwnd, character.message, character.wParam, character.lParam);
    return true;
}

INT_PTR CALLBACK Win32MainWindow::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<Win32MainWindow*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->m_form.Attach(window);
        self->m_form.SetDpi(WindowDpi(window));
    }
    auto* self = reinterpret_cast<Win32MainWindow*>(GetWindowLongPtrW(window, DWLP_USER));
    return self != nullptr ? self->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR Win32MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // The lists are filled before the logic first looks at the window.
        for (const ControlTemplate& control : MainWindowTemplate().controls)
            for (std::string_view item : ItemList(control.id))
                SendMessageW(m_form.Control(control.id), CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(std::wstring(Wide(item)).c_str()));
        ShowPortNames();
        m_dlg = std::make_unique<CMorvaneDlg>(m_form);
        m_form.SetEndSink([this](int result) { End(result); });
        m_dlg->SetTrafficObserver(&m_log);
        m_dlg->OnInitDialog();
        // Beside the window's own items, before the separator and the About item that close the menu.
        const HMENU menu = GetSystemMenu(Window(), FALSE);
        const std::pair<unsigned, const wchar_t*> items[] = {{kPortSettingsCommand, L"포트 설정(&P)..."},
                                                             {kTrafficLogCommand, L"통신 기록(&L)..."},
                                                             {kSetMarkCommand, L"세트 기록 시작(&R)"},
                                                             {kSetSaveCommand, L"세트 저장(&S)..."},
                                                             {kSetApplyCommand, L"세트 적용(&T)..."}};
        for (const auto& [command, text] : items)
            InsertMenuW(menu, static_cast<UINT>(GetMenuItemCount(menu) - 2), MF_BYPOSITION | MF_STRING, command, text);
        // Arrivals are taken on this thread, as the window's own messages.
        if (const std::intptr_t arrivals = m_dlg->Sender().ArrivalsHandle(); arrivals != -1)
            WSAAsyncSelect(static_cast<SOCKET>(arrivals), Window(), kSocketReady, FD_READ);
        return FALSE;  // the focus is set already
    }
    case WM_COMMAND:
        if (lParam != 0)
            OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case kTrafficLogCommand: ShowTrafficLog(); return TRUE;
        case kSetMarkCommand: m_log.SetMark(); return TRUE;
        case kSetSaveCommand:
            if (const auto path = ChooseFileToSave(Window(), L"세트 저장", L"morvane-set.toml", kSetFilter))
                SaveRecordedSet(*path);
            return TRUE;
        case kSetApplyCommand: ShowApplySet(); return TRUE;
        case kPortSettingsCommand: ShowPortSettings(); return TRUE;
        default: break;
        }
        m_form.SetSystemCommandPosition(lParam);
        m_dlg->OnSysCommand(static_cast<unsigned>(wParam));
        return TRUE;
    case WM_CLOSE: m_dlg->OnCancel(); return TRUE;
    case WM_CTLCOLORDLG:
        if (m_background == nullptr)
            m_background = CreateSolidBrush(kBackground);
        return reinterpret_cast<INT_PTR>(m_background);
    case WM_CTLCOLORSTATIC: {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    case WM_PAINT: Paint(); return TRUE;
    case WM_SIZE:
        m_content.Update();
        m_form.SetScrollOffset(m_content.Offset());
        return FALSE;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
        m_form.SetScrollOffset(m_content.Offset());
        if (!m_content.Take(message, wParam))
            return FALSE;
        m_form.SetScrollOffset(m_content.Offset());
        return TRUE;
    case WM_DPICHANGED:
        OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        m_form.SetScrollOffset(m_content.Offset());
        return TRUE;
    case kSocketReady: m_dlg->Sender().DrainReceive(); return TRUE;
    case WM_TIMER:
        if (wParam == kLookupTimer) {
            m_dlg->Sender().OnLookupsProgress();
            WatchLookups();
        } else if (wParam == kSerialInputTimer) {
            m_dlg->Sender().OnSerialInput();
            WatchSerialPort();
        }
        return TRUE;
    default: return FALSE;
    }
}

void Win32MainWindow::OnCommand(WORD id, WORD code)
{
    std::optional<ControlEvent> event;
    switch (code) {
    case BN_CLICKED: event = ControlEvent::Clicked; break;  // notification 0: a click only from a button
    case EN_CHANGE: event = ControlEvent::TextChanged; break;
    case CBN_SELCHANGE: event = ControlEvent::SelectionChanged; break;
    default: return;
    }
    const ControlId control = static_cast<ControlId>(id);
    const ControlTemplate* layout = FindControl(control);
    if (layout == nullptr)
        return;
    // Notification codes overlap between control classes, so clicks and text changes are checked
    // against the control's kind in the layout.
    const bool button = layout->kind == ControlKind::PushButton || layout->kind == ControlKind::DefaultPushButton;
    if (*event == ControlEvent::Clicked && !button)
        return;  // a list's or an edit's notification 0 is not a click
    if (*event == ControlEvent::TextChanged && layout->kind != ControlKind::Edit &&
        layout->kind != ControlKind::EditScrolling)
        return;
    DispatchControlEvent(*m_dlg, control, *event);
    // The event may have started a look-up or opened or closed the port, so both timers are
    // brought into line with the new state.
    WatchLookups();
    WatchSerialPort();
}

// While the serial port is open, what its device sends is read on a short timer.
void Win32MainWindow::WatchSerialPort()
{
    // Setting a timer that already runs replaces it instead of adding a second, and stopping one
    // that does not run does no harm, so this may be called after each event and tick.
    if (m_dlg && m_dlg->State().m_bSerialOpen)
        SetTimer(Window(), kSerialInputTimer, kSerialInputPollMs, nullptr);
    else
        KillTimer(Window(), kSerialInputTimer);
}

// While a host name is being looked up, the window looks for the answer on a short timer.
void Win32MainWindow::WatchLookups()
{
    if (m_dlg && !m_dlg->Sender().Lookups().Idle())
        SetTimer(Window(), kLookupTimer, kLookupPollMs, nullptr);
    else
        KillTimer(Window(), kLookupTimer);
}

void Win32MainWindow::ShowPortNames()
{
    const HWND list = m_form.Control(ControlId::SerialPortList);
    const std::span<const std::string_view> items = ItemList(ControlId::SerialPortList);
    const std::vector<std::string> shown = PortListWithNames(items, m_findPorts());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == items[i])
            continue;
        const int place = static_cast<int>(i);
        SendMessageW(list, CB_DELETESTRING, static_cast<WPARAM>(place), 0);
        SendMessageW(list, CB_INSERTSTRING, static_cast<WPARAM>(place),
                     reinterpret_cast<LPARAM>(std::wstring(Wide(shown[i])).c_str()));
    }
    // The open list wide enough for the names; the closed field shows COMn first.
    SendMessageW(list, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(AtDpi(280, m_form.Dpi())), 0);
}

void Win32MainWindow::PlaceOnItsScreen()
{
    RECT own{};
    GetWindowRect(Window(), &own);
    RECT client{};
    GetClientRect(Window(), &client);
    const RECT place = PlaceOnScreen(Window(), {own.right - own.left, own.bottom - own.top});
    SetWindowPos(Window(), nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    m_content.Attach(Window(), {client.right, client.bottom});
}

void Win32MainWindow::OnDpiChanged(UINT dpi, const RECT& suggested)
{
    const UINT before = m_form.Dpi();
    // The places below are the content's from its top left.
    m_content.ScrollTo({0, 0});
    m_form.SetDpi(dpi);
    if (m_dlg)
        m_dlg->View().Rescale(static_cast<int>(dpi), static_cast<int>(before));
    const SIZE content = m_content.ContentSize();
    SetWindowPos(Window(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    m_content.SetContentSize({MulDiv(content.cx, static_cast<int>(dpi), static_cast<int>(before)),
                              MulDiv(content.cy, static_cast<int>(dpi), static_cast<int>(before))});
    InvalidateRect(Window(), nullptr, TRUE);
}

void Win32MainWindow::Paint()
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(Window(), &paint);
    if (IsIconic(Window())) {
        RECT client{};
        GetClientRect(Window(), &client);
        const int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
        DrawIcon(dc, x, y, m_form.Icon());
    } else if (m_form.PictureDc() != nullptr) {
        // The picture's place and size are the layout's at 96 DPI; at another
        // scale it is drawn larger or smaller, its colours averaged.
        const UINT dpi = m_form.Dpi();
        const POINT scrolled = m_content.Offset();
        if (dpi == kBaseDpi) {
            BitBlt(dc, kPictureX - scrolled.x, kPictureY - scrolled.y, kPictureWidth, kPictureHeight, m_form.PictureDc(),
                   0, 0, SRCCOPY);
        } else {
            SetStretchBltMode(dc, HALFTONE);
            SetBrushOrgEx(dc, 0, 0, nullptr);
            StretchBlt(dc, AtDpi(kPictureX, dpi) - scrolled.x, AtDpi(kPictureY, dpi) - scrolled.y,
                       AtDpi(kPictureWidth, dpi), AtDpi(kPictureHeight, dpi), m_form.PictureDc(), 0, 0, kPictureWidth,
                       kPictureHeight, SRCCOPY);
        }
    }
    EndPaint(Window(), &paint);
}
