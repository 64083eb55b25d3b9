/*
 * Edits, for each COM port, whether it is a wired device or a CAN adapter and which line elsewhere
 * it stands for. Show makes the window once, then rebuilds the rows from the ports found and the
 * stored settings and fills them in. The choices live in the controls alone until Save reads them
 * back, writes the file and then hands the same values to the running program. m_rows, keyed by
 * port, ties the steps together: Layout places the rows it holds, and ShowStored and Save go
 * through it. Closing hides the window and keeps it for the next Show.
 */
#include "win32/port_settings_window.h"

#include <algorithm>

#include "transport/serial_places.h"
#include "transport/windows/can_adapter_ports.h"
#include "transport/windows/present_serial_ports.h"
#include "win32/wide_text.h"
#include "win32/window_class.h"

namespace {

constexpr wchar_t kClassName[] = L"MorvanePortSettings";
constexpr wchar_t kTitle[] = L"포트 설정";
enum ButtonId : int { kSave = 301, kClose = 302, kAdd = 303, kAddNumber = 304 };
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
// The layout at 96 DPI: it fits a 1024x768 screen with every port of the list.
constexpr int kMargin = 10, kRowHeight = 26, kRowGap = 4, kLabelWidth = 60, kNameWidth = 190, kChoiceWidth = 150,
              kRemoteWidth = 300, kButtonWidth = 86;
constexpr wchar_t kGone[] = L"없음 (이 컴퓨터에 없는 포트)";
constexpr wchar_t kPresentUnnamed[] = L"사용 가능";  // a port Windows knows and gives no name

}  // namespace

Win32PortSettingsWindow::Win32PortSettingsWindow(HINSTANCE instance, std::wstring settingsPath, PortFinder findPorts)
    : m_instance(instance), m_settingsPath(std::move(settingsPath)), m_findPorts(std::move(findPorts))
{
    if (!m_findPorts)
        m_findPorts = [] { return PresentSerialPorts(kLastMappedPort); };
}

Win32PortSettingsWindow::~Win32PortSettingsWindow()
{
    if (m_window != nullptr)
        DestroyWindow(m_window);
}

// Each opening starts from the stored settings: the rows are destroyed and made again, so edits
// left unsaved when the window was hidden are gone. The order matters, since rows need m_window as
// their parent and ShowStored fills only rows that exist.
void Win32PortSettingsWindow::Show(HWND owner)
{
    if (m_window == nullptr)
        Create(owner);
    MakeRows();
    ShowStored();
    ShowWindow(m_window, SW_SHOW);
    SetForegroundWindow(m_window);
}

HWND Win32PortSettingsWindow::Row(int port) const
{
    const auto found = m_rows.find(port);
    return found == m_rows.end() ? nullptr : found->second.choice;
}

HWND Win32PortSettingsWindow::RemoteRow(int port) const
{
    const auto found = m_rows.find(port);
    return found == m_rows.end() ? nullptr : found->second.remote;
}

HWND Win32PortSettingsWindow::NameLabel(int port) const
{
    const auto found = m_rows.find(port);
    return found == m_rows.end() ? nullptr : found->second.name;
}

// Makes a child of m_window at zero size; Layout gives it its place. For a child window the menu
// argument carries the control's id, which WM_COMMAND later brings back in the low word of wParam.
HWND Win32PortSettingsWindow::Child(const wchar_t* kind, const wchar_t* text, DWORD style, int id)
{
    const HWND made = CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, m_window,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), m_instance, nullptr);
    SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(m_scale.Font()), FALSE);
    return made;
}

void Win32PortSettingsWindow::Create(HWND owner)
{
    RegisterClassOnce(m_instance, kClassName, WindowProc, COLOR_BTNFACE);
    m_scale.Begin(owner);
    // Made at its place and size for the rows it will have.
    const RECT place = WindowPlace(owner, ContentSize(RowPorts().size()));
    m_window = CreateWindowExW(0, kClassName, kTitle, kStyle, place.left, place.top, place.right - place.left,
                               place.bottom - place.top, owner, nullptr, m_instance, this);
    m_scale.ApplyFont(m_window);
    m_nameHeading = Child(L"STATIC", L"Windows의 이름", 0);
    m_deviceHeading = Child(L"STATIC", L"장치", 0);
    m_remoteHeading = Child(L"STATIC", Wide(RemoteLineFamilies(true)).c_str(), 0);
    m_addLabel = Child(L"STATIC", L"포트 추가: COM", 0);
    m_addNumber = Child(L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_NUMBER, kAddNumber);
    SendMessageW(m_addNumber, EM_SETLIMITTEXT, 2, 0);
    m_addButton = Child(L"BUTTON", L"추가", WS_TABSTOP | BS_PUSHBUTTON, kAdd);
    m_save = Child(L"BUTTON", L"저장", WS_TABSTOP | BS_DEFPUSHBUTTON, kSave);
    m_close = Child(L"BUTTON", L"닫기", WS_TABSTOP | BS_PUSHBUTTON, kClose);
}

// Adds the controls of one port and enters them in m_rows. The caller makes sure that the port has
// no row yet, because the assignment at the end would drop the older handles without destroying
// their controls.
void Win32PortSettingsWindow::MakeRow(int port, const std::string& name, bool present)
{
    PortRow row;
    row.label = Child(L"STATIC", Wide("COM" + std::to_string(port)).c_str(), 0);
    row.name = Child(L"STATIC", present ? (name.empty() ? kPresentUnnamed : Wide(name).c_str()) : kGone, SS_ENDELLIPSIS);
    // Ids 100 + port and 200 + port stay clear of the buttons' ids from 301 on: COM12 gets 112 and
    // 212.
    row.choice = Child(L"COMBOBOX", L"", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 100 + port);
    SendMessageW(row.choice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"직렬 장치"));
    // Entry 0 is the wired device, so a rate's place in the list is its code plus one; ShowStored
    // and Save count on this order. The codes have to run from 0 to k1M without a gap.
    for (int rate = 0; rate <= static_cast<int>(CanBitRate::k1M); ++rate)
        SendMessageW(row.choice, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(
                         Wide("CAN 어댑터 " + std::string(CanBitRateName(static_cast<CanBitRate>(rate)))).c_str()));
    SendMessageW(row.choice, CB_SETCURSEL, 0, 0);
    row.remote = Child(L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 200 + port);
    m_rows[port] = row;
}

// Joins three sources into one map sorted by port. The ports found go in first, and emplace leaves
// an existing key alone, so a port both present and stored keeps its name and its present mark. A
// port known only from the settings gets the default Shown, which MakeRow displays as gone.
std::map<int, Win32PortSettingsWindow::Shown> Win32PortSettingsWindow::RowPorts() const
{
    std::map<int, Shown> ports;
    for (const auto& [port, name] : m_findPorts())
        if (port >= 1 && port <= kLastMappedPort)
            ports[port] = {true, name};
    for (const auto& [port, rate] : StoredCanAdapters())
        ports.emplace(port, Shown{});
    for (const auto& [port, remote] : StoredRemoteLines())
        ports.emplace(port, Shown{});
    return ports;
}

void Win32PortSettingsWindow::MakeRows()
{
    for (auto& [port, row] : m_rows)
        for (HWND control : {row.label, row.name, row.choice, row.remote})
            DestroyWindow(control);
    m_rows.clear();
    for (const auto& [port, shown] : RowPorts())
        MakeRow(port, shown.name, shown.present);
    Layout();
}

// Keeps what is typed in the other rows, unlike MakeRows. A port that already has a row only gets
// the focus. The new row outlasts the next Show only if the port is present by then or is stored
// with an adapter or a remote line.
bool Win32PortSettingsWindow::AddRow(int port)
{
    if (port < 1 || port > kLastMappedPort)
        return false;
    if (m_rows.count(port) == 0) {
        const std::map<int, std::string> present = m_findPorts();
        const auto name = present.find(port);
        MakeRow(port, name == present.end() ? std::string() : name->second, name != present.end());
        Layout();
    }
    SetFocus(m_rows[port].remote);
    return true;
}

void Win32PortSettingsWindow::OnAdd()
{
    wchar_t typed[8] = {};
    GetWindowTextW(m_addNumber, typed, 8);
    const int port = ComNumberOf(L"COM" + std::wstring(typed));
    if (!AddRow(port)) {
        MessageBoxW(m_window, L"COM 번호는 1에서 12까지입니다.", kTitle, MB_OK | MB_ICONWARNING);
        return;
    }
    SetWindowTextW(m_addNumber, L"");
}

// The rows one under another, the headings above and the buttons below;
// where the screen is too small for them all, they scroll.
void Win32PortSettingsWindow::Layout()
{
    // Attach, at the end, sets the offset to zero without moving a child, so the scroll back to
    // the top left has to come before the controls are placed. The positions here and the sums in
    // ContentSize must change together: with 12 rows at 96 DPI the buttons start at 10 + 30 + 360
    // + 36 = 436 and end at 462, and ContentSize gives 472, one margin more.
    const WindowScale& at = m_scale;
    const int margin = at(kMargin), rowHeight = at(kRowHeight), step = at(kRowHeight + kRowGap);
    const int nameX = margin + at(kLabelWidth), choiceX = nameX + at(kNameWidth) + margin;
    const int remoteX = choiceX + at(kChoiceWidth) + margin;
    // Placed from the content's top left, in view.
    m_content.ScrollTo({0, 0});
    const auto place = [](HWND control, int x, int y, int width, int height) {
        MoveWindow(control, x, y, width, height, TRUE);
    };
    place(m_nameHeading, nameX, margin, at(kNameWidth), rowHeight - at(8));
    place(m_deviceHeading, choiceX, margin, at(kChoiceWidth), rowHeight - at(8));
    place(m_remoteHeading, remoteX, margin, at(kRemoteWidth), rowHeight - at(8));
    int y = margin + step;
    for (const auto& [port, row] : m_rows) {
        place(row.label, margin, y + at(4), at(kLabelWidth), rowHeight - at(4));
        place(row.name, nameX, y + at(4), at(kNameWidth), rowHeight - at(4));
        // A combo box's height includes its opened list, so this is room for the list and not the
        // height of the row.
        place(row.choice, choiceX, y, at(kChoiceWidth), at(300));
        place(row.remote, remoteX, y + at(2), at(kRemoteWidth), rowHeight - at(4));
        y += step;
    }
    place(m_addLabel, margin, y + at(6), nameX + at(60) - margin, rowHeight - at(4));
    place(m_addNumber, nameX + at(64), y + at(2), at(40), rowHeight - at(4));
    place(m_addButton, nameX + at(110), y, at(kButtonWidth), rowHeight);
    y += step + at(6);
    place(m_save, choiceX, y, at(kButtonWidth), rowHeight);
    place(m_close, choiceX + at(kButtonWidth + 8), y, at(kButtonWidth), rowHeight);
    const SIZE content = ContentSize(m_rows.size());
    // The window keeps its place and takes the content's size, within the screen; it scrolls beyond.
    RECT now{};
    GetWindowRect(m_window, &now);
    const RECT fit = WindowPlace(m_window, content);
    SetWindowPos(m_window, nullptr, now.left, now.top, fit.right - fit.left, fit.bottom - fit.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    m_content.Attach(m_window, content);
}

// Needs no control, so Create can size the window before the rows exist. At 96 DPI the width comes
// to 10 + 60 + 190 + 10 + 150 + 10 + 300 + 10 = 740.
SIZE Win32PortSettingsWindow::ContentSize(std::size_t rows) const
{
    const WindowScale& at = m_scale;
    const int width = kMargin + kLabelWidth + kNameWidth + kMargin + kChoiceWidth + kMargin + kRemoteWidth + kMargin;
    // The headings, the rows, the row that adds a port, the buttons.
    const int height = kMargin + static_cast<int>(rows + 2) * (kRowHeight + kRowGap) + 6 + kRowHeight + kMargin;
    return {at(width), at(height)};
}

RECT Win32PortSettingsWindow::WindowPlace(HWND beside, SIZE content)
{
    RECT frame{0, 0, content.cx, content.cy};
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    return PlaceOnScreen(beside, {frame.right - frame.left, frame.bottom - frame.top});
}

void Win32PortSettingsWindow::ShowStored()
{
    const CanAdapterPorts& marked = StoredCanAdapters();
    for (const auto& [port, row] : m_rows) {
        const auto found = marked.find(port);
        // The inverse of Save: a port with no stored rate selects entry 0, and the rate with code
        // 0 selects entry 1.
        SendMessageW(row.choice, CB_SETCURSEL, found == marked.end() ? 0 : static_cast<int>(found->second) + 1, 0);
        const auto remote = StoredRemoteLines().find(port);
        SetWindowTextW(row.remote, remote == StoredRemoteLines().end() ? L"" : Wide(remote->second).c_str());
    }
}

// Reads and checks the rows before anything is written, so the first bad line ends the save with
// the file and the running settings as they were. Both maps are built afresh: a port left at entry
// 0 with an empty line is in neither.
bool Win32PortSettingsWindow::Save()
{
    CanAdapterPorts adapters;
    PortMapping remoteLines;
    for (const auto& [port, row] : m_rows) {
        if (const auto choice = SendMessageW(row.choice, CB_GETCURSEL, 0, 0); choice > 0)
            adapters[port] = static_cast<CanBitRate>(choice - 1);
        std::wstring typed(static_cast<std::size_t>(GetWindowTextLengthW(row.remote)) + 1, L'\0');
        typed.resize(static_cast<std::size_t>(GetWindowTextW(row.remote, typed.data(), static_cast<int>(typed.size()))));
        std::string remote = Utf8(typed);
        // A text of spaces alone is emptied here, as find_first_not_of gives npos and erase then
        // takes everything. The next line computes npos + 1, which is 0, and has nothing more to
        // erase.
        remote.erase(0, remote.find_first_not_of(' '));
        remote.erase(remote.find_last_not_of(' ') + 1);
        if (remote.empty())
            continue;
        const RemoteLineKind* kind = RemoteLineKindOf(remote);
        if (kind == nullptr || !DevicePathProblem(remote).empty()) {
            const std::string rule =
                kind ? std::string(kind->koreanRefusal) : "이 칸은 다른 곳의 회선입니다 (" + RemoteLineFamilies(true) + ")";
            MessageBoxW(m_window, Wide("COM" + std::to_string(port) + ": " + rule + ": " + remote).c_str(), kTitle,
                        MB_OK | MB_ICONWARNING);
            return false;
        }
        remoteLines[port] = remote;
    }
    std::string why;
    if (!SaveCanAdapters(m_settingsPath, adapters, why, remoteLines)) {
        MessageBoxW(m_window, Wide("포트 설정을 저장하지 못했습니다: " + why).c_str(), kTitle, MB_OK | MB_ICONWARNING);
        return false;
    }
    // Comes after the write has succeeded, so the run does not follow settings that the file
    // lacks.
    UseStoredCanAdapters(std::move(adapters), std::move(remoteLines));
    return true;
}

// The window class needs a plain function, so this one finds the object in the window's user data,
// put there at WM_NCCREATE. Until CreateWindowExW returns, m_window is null and messages get the
// system's default handling.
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
    if (m_content.Take(message, wParam))
        return 0;
    switch (message) {
    case WM_CLOSE: ShowWindow(m_window, SW_HIDE); return 0;
    case WM_SIZE: m_content.Update(); return 0;
    case WM_DPICHANGED:
        m_scale.Change(m_window, wParam, lParam);
        Layout();
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kSave:
            if (Save())
                ShowWindow(m_window, SW_HIDE);
            return 0;
        case kClose: ShowWindow(m_window, SW_HIDE); return 0;
        case kAdd: OnAdd(); return 0;
        default: break;
        }
        break;
    default: break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}
