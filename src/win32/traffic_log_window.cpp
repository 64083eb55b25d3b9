/*
 * Shows the traffic log in a list that holds no rows of its own and asks for each cell's text when
 * it draws. The log's listener only sets m_changed; a timer calls Refresh, which brings the row
 * count, the view and the counts line up to date. Saving and recording run through m_files, and
 * the buttons are set to match: a save ends with a posted kSaveDone, and a failed recording is
 * noticed in Refresh. Closing hides the window, with the timer still running. An activated row
 * opens in a detail frame that owns its font.
 */
#include "win32/traffic_log_window.h"

#include <commdlg.h>

#include <malloc.h>

#include <cstring>
#include <algorithm>
#include <optional>
#include <vector>

#include "capture/traffic_encoder.h"
#include "capture/traffic_file_writer.h"
#include "capture/traffic_log_view.h"
#include "log/traffic_counts.h"
#include "commandset/files_in_use.h"
#include "log/traffic_format.h"
#include "win32/set_files.h"
#include "win32/window_class.h"
#include "win32/wide_text.h"
#include "win32/win32_form.h"

namespace {

constexpr wchar_t kClassName[] = L"MorvaneTrafficLog";
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 100;
enum ButtonId : int { kSave = 101, kRecord = 106, kCopy = 102, kClear = 103, kMark = 104, kSaveSet = 105 };
constexpr int kButtonCount = 6;
constexpr UINT kSaveDone = WM_APP + 1;
constexpr wchar_t kDetailClassName[] = L"MorvaneTrafficDetail";

// The detail's text in a fixed-pitch face at `dpi` (10 points).
HFONT DetailFontAt(UINT dpi)
{
    // The negative height asks for the height of the characters and not of their cell: 10 points
    // at 96 DPI are 10 * 96 / 72, rounded to 13 pixels, and at 144 DPI they are 20.
    return CreateFontW(-MulDiv(10, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Consolas");
}

// The detail view's frame: its one child, the text, fills it, in a font
// of the frame's own made at its DPI.
LRESULT CALLBACK DetailProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND text = GetWindow(window, GW_CHILD);
    switch (message) {
    case WM_SIZE:
        if (text != nullptr)
            MoveWindow(text, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_DPICHANGED: {
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        // The edit control gets the new font before the old one is deleted, since it draws with
        // the one it was last given. The frame's user data then holds the new font.
        const HFONT font = DetailFontAt(HIWORD(wParam));
        if (text != nullptr)
            SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        if (const auto before = reinterpret_cast<HFONT>(SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(font))))
            DeleteObject(before);
        SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_NCDESTROY:
        // The frame owns the font and this is its last message; the edit control, being a child,
        // is already destroyed.
        if (const auto font = reinterpret_cast<HFONT>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            DeleteObject(font);
        break;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A file to write, of a type the user picks among the choice's (see
// NameWithTypeEnding). Nothing when cancelled.
std::optional<std::wstring> ChooseTypedFile(HWND owner, const TrafficFileChoice& offered)
{
    std::wstring filter;
    // Each type gives a pair of strings, the label and its patterns, each ended by a zero. The
    // terminator of c_str() adds the second zero that closes the whole list.
    for (const TrafficFileType& type : offered.types) {
        filter += Wide(std::string(type.name) + " (" + FileTypePatterns(type, "; ") + ")");
        filter.push_back(L'\0');
        filter += Wide(FileTypePatterns(type, ";"));
        filter.push_back(L'\0');
    }
    const std::wstring title = Wide(offered.title);
    wchar_t path[MAX_PATH] = {};
    wcsncpy(path, Wide(offered.suggested).c_str(), MAX_PATH - 1);
    OPENFILENAMEW choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = owner;
    choice.lpstrFilter = filter.c_str();
    choice.nFilterIndex = 1;
    choice.lpstrFile = path;
    choice.nMaxFile = MAX_PATH;
    choice.lpstrTitle = title.c_str();
    choice.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    if (!GetSaveFileNameW(&choice))
        return std::nullopt;
    // The dialog counts filters from 1, so 2 gives index 1. A 0 stands for a custom filter and is
    // taken as the first type.
    const std::size_t picked = choice.nFilterIndex == 0 ? 0 : choice.nFilterIndex - 1;
    return Wide(NameWithTypeEnding(Utf8(path), offered.types, picked));
}

}  // namespace

Win32TrafficLogWindow::Win32TrafficLogWindow(HINSTANCE instance, TrafficLogStore& log, FilesInUse& filesInUse)
    : m_instance(instance), m_filesInUse(filesInUse), m_log(log), m_files(log, filesInUse)
{
    // The listener keeps `this`, so the destructor takes it out first. It does no drawing: many
    // events between two ticks cost one redraw.
    m_log.SetChangeListener([this] { m_changed = true; });
}

Win32TrafficLogWindow::~Win32TrafficLogWindow()
{
    // The controller finishes a save under way and ends a recording with the window.
    m_log.SetChangeListener({});
    if (m_window != nullptr)
        DestroyWindow(m_window);
}

void Win32TrafficLogWindow::Show(HWND owner)
{
    if (m_window == nullptr)
        Create(owner);
    Refresh();
    ShowWindow(m_window, SW_SHOW);
    SetForegroundWindow(m_window);
}

void Win32TrafficLogWindow::Create(HWND owner)
{
    RegisterClassOnce(m_instance, kClassName, WindowProc, COLOR_BTNFACE);
    m_scale.Begin(owner);
    const RECT place = m_scale.Place(owner, 1000, 600);
    m_window = CreateWindowExW(0, kClassName, L"통신 기록", WS_OVERLAPPEDWINDOW, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, owner, nullptr, m_instance, this);
    // LVS_OWNERDATA makes the list keep a count and no texts; Handle supplies those at
    // LVN_GETDISPINFOW.
    m_list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"통신 기록 목록",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, 0, 0,
                             0, 0, m_window, nullptr, m_instance, nullptr);
    ListView_SetExtendedListViewStyle(m_list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int column = 0; column < kTrafficColumnCount; ++column) {
        std::wstring title = Wide(TrafficColumnTitle(static_cast<TrafficColumn>(column)));
        LVCOLUMNW entry{};
        entry.mask = LVCF_TEXT | LVCF_WIDTH;
        entry.pszText = title.data();
        entry.cx = m_scale(kTrafficColumnWidths[column]);
        ListView_InsertColumn(m_list, column, &entry);
    }
    m_counts = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_window, nullptr, m_instance,
                               nullptr);
    // The order counts: the recording code reaches its button as m_buttons[1], and StartSave and
    // OnSaveDone reach the save button as m_buttons[0]. `ids` has to keep the same order as the
    // captions.
    const wchar_t* captions[kButtonCount] = {L"저장", L"디스크에 기록", L"복사", L"지우기", L"표시", L"세트로 저장"};
    const int ids[kButtonCount] = {kSave, kRecord, kCopy, kClear, kMark, kSaveSet};
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i] = CreateWindowExW(0, L"BUTTON", captions[i],
                                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | (ids[i] == kRecord ? BS_AUTOCHECKBOX | BS_PUSHLIKE : BS_PUSHBUTTON),
                                       0, 0, 0, 0, m_window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids[i])),
                                       m_instance, nullptr);
    m_scale.ApplyFont(m_window);
    Layout();
    // WM_CLOSE hides the window without stopping this timer, so a recording that fails is still
    // reported while the window is hidden.
    SetTimer(m_window, kRefreshTimer, kRefreshMs, nullptr);
}

void Win32TrafficLogWindow::Layout()
{
    RECT client{};
    GetClientRect(m_window, &client);
    const int margin = m_scale(8), buttonWidth = m_scale(90), buttonHeight = m_scale(26), gap = m_scale(6);
    const int bottom = client.bottom - margin - buttonHeight;
    MoveWindow(m_list, margin, margin, client.right - 2 * margin, bottom - 2 * margin, TRUE);
    MoveWindow(m_counts, margin, bottom + m_scale(5), client.right / 2, buttonHeight - m_scale(5), TRUE);
    // Placed by counting back from the right edge: with a client width of 984 at 96 DPI the first
    // button starts at 984 - 8 - 6 * 96 = 400 and the last at 880.
    for (int i = 0; i < kButtonCount; ++i)
        MoveWindow(m_buttons[i], client.right - margin - (kButtonCount - i) * (buttonWidth + gap), bottom, buttonWidth,
                   buttonHeight, TRUE);
}

void Win32TrafficLogWindow::Refresh()
{
    // During a recording the work is done even without a change, to keep the recorded count fresh
    // and to find out that the recording has failed.
    if (m_window == nullptr || (!m_changed && !m_files.Recording()))
        return;
    // Cleared before the log is read, so a change that comes during the work below is left for the
    // next tick.
    m_changed = false;
    const int count = static_cast<int>(m_log.Size());
    // Follow the newest line while the last one is in sight.
    const int shown = ListView_GetItemCount(m_list);
    // Measured before the new count is set. With 500 rows, 20 to a page and row 480 on top, 480 +
    // 20 reaches 500 and the list follows; with row 400 on top the user is reading older lines and
    // the view stays.
    const int lastVisible = ListView_GetTopIndex(m_list) + ListView_GetCountPerPage(m_list);
    const bool follow = shown == 0 || lastVisible >= shown;
    ListView_SetItemCountEx(m_list, count, LVSICF_NOSCROLL);
    InvalidateRect(m_list, nullptr, FALSE);
    if (follow && count > 0)
        ListView_EnsureVisible(m_list, count - 1, FALSE);
    const std::string text =
        TrafficCountsLine(static_cast<std::size_t>(count), m_log, Saving(), m_files.RecordedEvents());
    SetWindowTextW(m_counts, Wide(text).c_str());
    // A full disk: what was written stays, the recording ends and says why once.
    if (const std::optional<std::string> said = m_files.EndFailedRecording()) {
        SendMessageW(m_buttons[1], BM_SETCHECK, BST_UNCHECKED, 0);
        MessageBoxW(m_window, Wide(*said).c_str(), L"통신 기록", MB_OK | MB_ICONWARNING);
    }
}

// Ends a recording under way first, so when the new one is refused none is running. The button is
// touched only where the window exists.
bool Win32TrafficLogWindow::StartRecording(const std::wstring& path, std::string& why)
{
    StopRecording();
    if (!m_files.StartRecording(Utf8(path), why))
        return false;
    if (m_window != nullptr)
        SendMessageW(m_buttons[1], BM_SETCHECK, BST_CHECKED, 0);
    m_changed = true;
    return true;
}

void Win32TrafficLogWindow::StopRecording()
{
    if (!m_files.Recording())
        return;
    m_files.StopRecording();
    if (m_window != nullptr)
        SendMessageW(m_buttons[1], BM_SETCHECK, BST_UNCHECKED, 0);
    m_changed = true;
}

void Win32TrafficLogWindow::OnRecord()
{
    if (m_files.Recording()) {
        StopRecording();
        return;
    }
    // The click has already checked the button, as it is an automatic check box. It is released
    // until StartRecording succeeds, so a cancelled dialog or a refused file leaves it up.
    SendMessageW(m_buttons[1], BM_SETCHECK, BST_UNCHECKED, 0);
    const auto path = ChooseTypedFile(m_window, RecordFileChoice());
    std::string why;
    if (path && !StartRecording(*path, why))
        MessageBoxW(m_window, (*path + L" 에 기록할 수 없습니다: " + Wide(why)).c_str(), L"통신 기록",
                    MB_OK | MB_ICONWARNING);
}

bool Win32TrafficLogWindow::StartSave(const std::wstring& path)
{
    if (m_window == nullptr)
        return false;
    // The callback takes the handle alone and only posts a message, so the end of the save is
    // dealt with in OnSaveDone, on the window's own thread.
    const HWND window = m_window;
    std::string refusal;
    if (!m_files.StartSave(Utf8(path), [window] { PostMessageW(window, kSaveDone, 0, 0); }, refusal)) {
        if (!refusal.empty())
            MessageBoxW(m_window, Wide(refusal).c_str(), L"통신 기록", MB_OK | MB_ICONWARNING);
        return false;
    }
    m_changed = true;  // the counts line says a save is under way
    EnableWindow(m_buttons[0], FALSE);
    return true;
}

void Win32TrafficLogWindow::OnSaveDone()
{
    if (!Saving())
        return;
    const TrafficLogController::SaveEnd end = m_files.FinishSave();
    m_changed = true;
    EnableWindow(m_buttons[0], TRUE);
    if (!end.ok)
        MessageBoxW(m_window, Wide(end.said).c_str(), L"통신 기록", MB_OK | MB_ICONWARNING);
}

bool Win32TrafficLogWindow::SaveTo(const std::wstring& path, std::string& why) const
{
    return m_files.SaveNow(Utf8(path), why);
}

// Opens a new frame at each call, with the event's text as it is now; later changes to the log do
// not reach it. m_window owns the frame, which is destroyed along with it. Gives null for a row
// outside the log, such as -1.
HWND Win32TrafficLogWindow::ShowDetail(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_log.Size())
        return nullptr;
    RegisterClassOnce(m_instance, kDetailClassName, DetailProc, COLOR_WINDOW);
    const RECT place = m_scale.Place(m_window, 760, 480);
    const HWND frame = CreateWindowExW(0, kDetailClassName, L"통신 기록 상세", WS_OVERLAPPEDWINDOW, place.left,
                                       place.top, place.right - place.left, place.bottom - place.top, m_window, nullptr,
                                       m_instance, nullptr);
    if (frame == nullptr)
        return nullptr;
    // The platform's edit control holds the text: read-only, scrolled,
    // selected and copied as the user likes. Line ends as it wants them.
    std::wstring text;
    for (wchar_t c : Wide(TrafficEventDetail(m_log.At(static_cast<std::size_t>(row))))) {
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    RECT client{};
    GetClientRect(frame, &client);
    const HWND edit = CreateWindowExW(0, L"EDIT", text.c_str(),
                                      WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                                          ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                                      0, 0, client.right, client.bottom, frame, nullptr, m_instance, nullptr);
    const HFONT font = DetailFontAt(WindowDpi(frame));
    // From here on the frame owns the font, and DetailProc replaces and deletes it.
    SetWindowLongPtrW(frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(font));
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ShowWindow(frame, SW_SHOW);
    return frame;
}

std::string Win32TrafficLogWindow::SelectedLines() const
{
    std::string text;
    // The search starts at -1, before the first row, and gives the selected rows in list order.
    // The list's count can be older than the log's, so each row is checked against the log.
    for (int row = ListView_GetNextItem(m_list, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(m_list, row, LVNI_SELECTED))
        if (static_cast<std::size_t>(row) < m_log.Size())
            text += TrafficTsvLine(m_log.At(static_cast<std::size_t>(row))) + "\n";
    return text;
}

std::vector<TrafficEvent> Win32TrafficLogWindow::EventsForSet() const
{
    std::vector<const TrafficEvent*> selected;
    for (int row = ListView_GetNextItem(m_list, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(m_list, row, LVNI_SELECTED))
        if (static_cast<std::size_t>(row) < m_log.Size())
            selected.push_back(&m_log.At(static_cast<std::size_t>(row)));
    // The :: picks the free function, which the member of the same name would otherwise hide.
    return ::EventsForSet(m_log, selected);
}

void Win32TrafficLogWindow::OnSaveSet()
{
    // Taken before the dialog opens: messages, the timer's among them, are still handled while it
    // is up, and the set holds the events as chosen at the click.
    const std::vector<TrafficEvent> events = EventsForSet();
    if (const auto path = ChooseFileToSave(m_window, L"세트 저장", L"morvane-set.toml", kSetFilter))
        SaveEventsAsSet(m_window, events, *path, m_filesInUse);
}

void Win32TrafficLogWindow::OnSave()
{
    if (const auto path = ChooseTypedFile(m_window, SaveFileChoice()))
        StartSave(*path);
}

void Win32TrafficLogWindow::OnCopy()
{
    const std::wstring text = Wide(SelectedLines());
    // With nothing selected the clipboard keeps what it has, since it is emptied only after this
    // check.
    if (text.empty() || !OpenClipboard(m_window))
        return;
    EmptyClipboard();
    // Room for the text and its final zero: 10 characters take 22 bytes. The clipboard needs
    // memory of the movable kind.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (memory != nullptr) {
        std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(memory);
        // On success the system owns the memory and it must not be freed here; on failure it still
        // belongs to this function.
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
            GlobalFree(memory);
    }
    CloseClipboard();
}

LRESULT CALLBACK Win32TrafficLogWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<Win32TrafficLogWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // While CreateWindowExW runs, m_window is null and the controls do not exist, so an early
    // WM_SIZE must not reach Layout; such messages go to the system.
    return self != nullptr && self->m_window != nullptr ? self->Handle(message, wParam, lParam)
                                                        : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32TrafficLogWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: Layout(); return 0;
    case WM_DPICHANGED:
        m_scale.Change(m_window, wParam, lParam);
        Layout();
        return 0;
    case WM_TIMER: Refresh(); return 0;
    case kSaveDone: OnSaveDone(); return 0;
    case WM_CLOSE: ShowWindow(m_window, SW_HIDE); return 0;  // kept, with its place, for the next opening
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kSave: OnSave(); break;
        case kRecord: OnRecord(); break;
        case kCopy: OnCopy(); break;
        case kMark: m_log.SetMark(); break;
        case kSaveSet: OnSaveSet(); break;
        case kClear:
            m_log.Clear();
            _heapmin();  // the events' memory back to the system
            Refresh();
            break;
        default: break;
        }
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom == m_list && header->code == LVN_ITEMACTIVATE) {
            ShowDetail(reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem);
            return 0;
        }
        if (header->hwndFrom == m_list && header->code == LVN_GETDISPINFOW) {
            auto* item = reinterpret_cast<NMLVDISPINFOW*>(lParam);
            // The list may ask for a row that the log no longer has, until Refresh lowers the
            // count; its text is then left alone.
            if ((item->item.mask & LVIF_TEXT) && static_cast<std::size_t>(item->item.iItem) < m_log.Size()) {
                // The list reads pszText after this handler returns, so the text has to live in a
                // member; a local string would be gone by then. The next request overwrites it.
                m_cell = Wide(FormatTrafficColumn(m_log.At(static_cast<std::size_t>(item->item.iItem)),
                                                  static_cast<TrafficColumn>(item->item.iSubItem), TrafficText::Cell));
                item->item.pszText = m_cell.data();
            }
        }
        return 0;
    }
    default: return DefWindowProcW(m_window, message, wParam, lParam);
    }
}
