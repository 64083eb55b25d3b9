#include "win32/apply_set_window.h"

#include <commctrl.h>

#include "commandset/apply_run_view.h"
#include "commandset/files_in_use.h"
#include "win32/set_files.h"
#include "win32/wide_text.h"
#include "win32/window_class.h"

namespace {

constexpr wchar_t kClassName[] = L"MorvaneApplySet";
constexpr UINT_PTR kPollTimer = 1;
// The shortest period SetTimer gives; smaller values are raised to it.
constexpr UINT kPollMs = 10;
enum ButtonId : int { kOpenSet = 201, kOpenList = 202, kStart = 203, kNext = 204, kCancel = 205, kReport = 206 };
// Start turns the chosen entry back into a number by its index, so each entry must be plain digits
// and the combo box must keep this order, without CBS_SORT.
constexpr const wchar_t* kSpeeds[] = {L"9600", L"14400", L"19200", L"38400", L"57600", L"115200"};

// LVM_SETITEMTEXTW takes the row from wParam and needs no mask. The list view copies the text
// during the call, so a temporary string will do; the const_cast only meets the structure's type.
void SetCell(HWND list, int row, int column, const std::wstring& text)
{
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

Win32ApplySetWindow::Win32ApplySetWindow(HINSTANCE instance, IDeviceLinks& links, ITrafficObserver* observer,
                                         FilesInUse& filesInUse)
    : m_instance(instance), m_controller(links, observer, filesInUse)
{
}

Win32ApplySetWindow::~Win32ApplySetWindow()
{
    m_controller.EndRun();
    if (m_window != nullptr)
        DestroyWindow(m_window);
}

void Win32ApplySetWindow::Show(HWND owner)
{
    if (m_window == nullptr)
        Create(owner);
    ShowWindow(m_window, SW_SHOW);
    SetForegroundWindow(m_window);
}

void Win32ApplySetWindow::Create(HWND owner)
{
    RegisterClassOnce(m_instance, kClassName, WindowProc, COLOR_BTNFACE);
    m_scale.Begin(owner);
    const RECT place = m_scale.Place(owner, 860, 480);
    m_window = CreateWindowExW(0, kClassName, L"세트 적용", WS_OVERLAPPEDWINDOW, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, owner, nullptr, m_instance, this);
    const auto child = [this](const wchar_t* kind, const wchar_t* text, DWORD style, int id = 0, DWORD exStyle = 0) {
        const HWND made = CreateWindowExW(exStyle, kind, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, m_window,
                                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), m_instance, nullptr);
        return made;
    };
    const wchar_t* labels[4] = {L"세트:", L"장치 목록:", L"대상:", L"직렬 속도:"};
    for (int i = 0; i < 4; ++i)
        m_labels[i] = child(L"STATIC", labels[i], 0);
    m_setPath = child(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, 0, WS_EX_CLIENTEDGE);
    m_listPath = child(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, 0, WS_EX_CLIENTEDGE);
    m_targets = child(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, 0, WS_EX_CLIENTEDGE);
    m_oneAtATime = child(L"BUTTON", L"한 대씩 (같은 주소의 장치를 차례로 연결)", WS_TABSTOP | BS_AUTOCHECKBOX);
    m_speed = child(L"COMBOBOX", L"", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL);
    for (const wchar_t* speed : kSpeeds)
        SendMessageW(m_speed, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(speed));
    SendMessageW(m_speed, CB_SETCURSEL, 0, 0);
    const wchar_t* captions[6] = {L"열기...", L"열기...", L"적용", L"다음 장치", L"취소", L"보고서 저장..."};
    const int ids[6] = {kOpenSet, kOpenList, kStart, kNext, kCancel, kReport};
    for (int i = 0; i < 6; ++i)
        m_buttons[i] = child(L"BUTTON", captions[i], WS_TABSTOP | BS_PUSHBUTTON, ids[i]);
    m_list = child(WC_LISTVIEWW, L"장치별 상태", WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(m_list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_status = child(L"STATIC", L"", 0);
    m_scale.ApplyFont(m_window);
    Layout();
    UpdateButtons();
}

void Win32ApplySetWindow::Layout()
{
    RECT client{};
    GetClientRect(m_window, &client);
    const WindowScale& at = m_scale;
    const int margin = at(8), row = at(26), label = at(80), button = at(90), speed = at(100), gap = at(6);
    const int fieldRight = client.right - margin - button - gap;
    HWND fields[3] = {m_setPath, m_listPath, m_targets};
    for (int i = 0; i < 3; ++i) {
        const int y = margin + i * (row + at(4));
        MoveWindow(m_labels[i], margin, y + at(4), label, row - at(4), TRUE);
        MoveWindow(fields[i], margin + label, y, (i == 2 ? client.right - margin : fieldRight) - margin - label,
                   row - at(2), TRUE);
    }
    MoveWindow(m_buttons[0], fieldRight + gap, margin, button, row - at(2), TRUE);
    MoveWindow(m_buttons[1], fieldRight + gap, margin + row + at(4), button, row - at(2), TRUE);
    const int optionsY = margin + 3 * (row + at(4));
    MoveWindow(m_oneAtATime, margin, optionsY, at(360), row - at(4), TRUE);
    MoveWindow(m_labels[3], client.right - margin - speed - label, optionsY + at(4), label, row - at(4), TRUE);
    MoveWindow(m_speed, client.right - margin - speed, optionsY, speed, at(200), TRUE);
    const int bottom = client.bottom - margin - row;
    const int listY = optionsY + row + at(4);
    MoveWindow(m_list, margin, listY, client.right - 2 * margin, bottom - listY - margin, TRUE);
    MoveWindow(m_status, margin, bottom + at(5), client.right - 2 * margin - 4 * (button + gap), row - at(5), TRUE);
    for (int i = 2; i < 6; ++i)
        MoveWindow(m_buttons[i], client.right - margin - (6 - i) * (button + gap), bottom, button, row, TRUE);
}

std::string Win32ApplySetWindow::FieldText(HWND field) const
{
    // The extra character is room for the terminator GetWindowTextW writes; the second resize cuts
    // the string to the characters it reports, so an empty field gives an empty string.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(field, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

bool Win32ApplySetWindow::Start()
{
    const int speedIndex = static_cast<int>(SendMessageW(m_speed, CB_GETCURSEL, 0, 0));
    const int speed = std::stoi(std::wstring(kSpeeds[speedIndex < 0 ? 0 : speedIndex]));
    const ApplySetController::Started started =
        m_controller.Start({FieldText(m_setPath), FieldText(m_listPath), FieldText(m_targets),
                            SendMessageW(m_oneAtATime, BM_GETCHECK, 0, 0) == BST_CHECKED, speed});
    if (!started.started) {
        if (!started.refusal.empty())
            MessageBoxW(m_window, Wide(started.refusal).c_str(), L"세트 적용", MB_OK | MB_ICONWARNING);
        return false;
    }
    const ApplyRun& run = *m_controller.Run();
    // The columns: the target, each value, the state, the time, the reason.
    while (ListView_DeleteColumn(m_list, 0)) {
    }
    ListView_DeleteAllItems(m_list);
    std::vector<std::wstring> headers;
    for (const std::string& title : ApplyColumnTitles(run))
        headers.push_back(Wide(title));
    m_columns = static_cast<int>(headers.size());
    for (int c = 0; c < m_columns; ++c) {
        LVCOLUMNW entry{};
        entry.mask = LVCF_TEXT | LVCF_WIDTH;
        entry.pszText = headers[static_cast<std::size_t>(c)].data();
        entry.cx = m_scale(c == m_columns - 1 ? 360 : 110);
        ListView_InsertColumn(m_list, c, &entry);
    }
    for (int row = 0; row < static_cast<int>(run.Devices().size()); ++row) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        std::wstring target = Wide(run.Devices()[static_cast<std::size_t>(row)].device.target.text);
        item.pszText = target.data();
        ListView_InsertItem(m_list, &item);
    }
    SetTimer(m_window, kPollTimer, kPollMs, nullptr);
    Poll();
    return true;
}

void Win32ApplySetWindow::NextDevice()
{
    m_controller.Next();
    Poll();
}

void Win32ApplySetWindow::Cancel()
{
    m_controller.Cancel();
    Poll();
}

void Win32ApplySetWindow::Poll()
{
    if (!m_controller.Run())
        return;
    if (!m_controller.Poll())
        KillTimer(m_window, kPollTimer);
    ShowDevices();
    UpdateButtons();
}

void Win32ApplySetWindow::ShowDevices()
{
    const ApplyRun& run = *m_controller.Run();
    for (std::size_t row = 0; row < run.Devices().size(); ++row)
        for (int column = 1; column < m_columns; ++column)  // the target, column 0, is the item's own text
            SetCell(m_list, static_cast<int>(row), column, Wide(ApplyCell(run, row, static_cast<std::size_t>(column))));
    SetWindowTextW(m_status, Wide(ApplyStatusLine(run)).c_str());
}

void Win32ApplySetWindow::UpdateButtons()
{
    const ApplyButtons buttons = m_controller.Buttons();
    EnableWindow(m_buttons[2], buttons.start);
    EnableWindow(m_buttons[3], buttons.next);
    EnableWindow(m_buttons[4], buttons.cancel);
    EnableWindow(m_buttons[5], buttons.report);
}

bool Win32ApplySetWindow::SaveReport(const std::wstring& path, std::string& why) const
{
    return m_controller.SaveReport(Utf8(path), why);
}

LRESULT CALLBACK Win32ApplySetWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE carries the object pointer given to CreateWindowExW. WM_GETMINMAXINFO can arrive
    // even earlier, so self may still be null below.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<Win32ApplySetWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self != nullptr && self->m_window != nullptr ? self->Handle(message, wParam, lParam)
                                                        : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32ApplySetWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: Layout(); return 0;
    case WM_DPICHANGED:
        m_scale.Change(m_window, wParam, lParam);
        Layout();
        return 0;
    case WM_TIMER: Poll(); return 0;
    case WM_CLOSE: ShowWindow(m_window, SW_HIDE); return 0;  // the run goes on; its window comes back as it was
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kOpenSet:
            if (const auto path = ChooseFileToOpen(m_window, L"명령 세트 열기", kSetFilter))
                SetSetPath(*path);
            break;
        case kOpenList:
            if (const auto path = ChooseFileToOpen(m_window, L"장치 목록 열기", L"CSV (*.csv; *.txt)\0*.csv;*.txt\0"))
                SetListPath(*path);
            break;
        case kStart: Start(); break;
        case kNext: NextDevice(); break;
        case kCancel: Cancel(); break;
        case kReport:
            if (const auto path = ChooseFileToSave(m_window, L"보고서 저장", L"morvane-report.csv", L"CSV (*.csv)\0*.csv\0")) {
                std::string why;
                if (!SaveReport(*path, why))
                    MessageBoxW(m_window, (*path + L" 에 저장하지 못했습니다: " + Wide(why)).c_str(), L"세트 적용",
                                MB_OK | MB_ICONWARNING);
            }
            break;
        default: break;
        }
        return 0;
    default: return DefWindowProcW(m_window, message, wParam, lParam);
    }
}
