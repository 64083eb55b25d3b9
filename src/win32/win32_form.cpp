#include "win32/win32_form.h"

#include <algorithm>
#include <string>

#include "form/layout.h"
#include "base/utf8_prefix.h"
#include "win32/about_box.h"
#include "win32/dialog_template.h"
#include "win32/dpi.h"
#include "win32/wide_text.h"

Win32Form::~Win32Form()
{
    for (const auto& [handle, font] : m_fonts)
        DeleteObject(font);
    // A bitmap cannot be deleted while a drawing context holds it, so the context gets its first
    // bitmap back and goes before the picture does.
    if (m_pictureDc != nullptr) {
        SelectObject(m_pictureDc, m_pictureDcBefore);
        DeleteDC(m_pictureDc);
    }
    if (m_picture != nullptr)
        DeleteObject(m_picture);
}

std::string Win32Form::GetText(ControlId id, std::size_t maxBytes) const
{
    const HWND control = Control(id);
    const int length = GetWindowTextLengthW(control);
    // One unit more than the length, for the terminator that GetWindowTextW writes; the resize
    // then drops it and whatever was not filled.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
    // The limit counts UTF-8 bytes, so it is applied after the conversion and not to the UTF-16
    // units read.
    return Utf8Prefix(Utf8(text), maxBytes);
}

void Win32Form::SetText(ControlId id, std::string_view text)
{
    SetWindowTextW(Control(id), Wide(text).c_str());
}

int Win32Form::GetSelection(ControlId id) const
{
    const LRESULT index = SendMessageW(Control(id), CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

void Win32Form::SetSelection(ControlId id, int index) { SendMessageW(Control(id), CB_SETCURSEL, index, 0); }

void Win32Form::Show(ControlId id) { ShowWindow(Control(id), SW_SHOW); }

void Win32Form::Hide(ControlId id) { ShowWindow(Control(id), SW_HIDE); }

bool Win32Form::IsShown(ControlId id) const
{
    // Reads the control's own style bit. IsWindowVisible would also ask the parent, and answer no
    // for every control while the main window is still hidden.
    return (GetWindowLongW(Control(id), GWL_STYLE) & WS_VISIBLE) != 0;
}

void Win32Form::Move(ControlId id, const Rect& rect)
{
    const HWND control = Control(id);
    int height = rect.Height();
    // A combo box's height here includes its dropped-down list: it keeps
    // the list it has, and its closed field keeps the height its font needs.
    wchar_t kind[16] = {};
    GetClassNameW(control, kind, 16);
    if (std::wstring_view(kind) == L"ComboBox") {
        RECT dropped{};
        RECT closed{};
        SendMessageW(control, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        GetWindowRect(control, &closed);
        height = std::max({height, static_cast<int>(dropped.bottom - closed.top),
                           static_cast<int>(closed.bottom - closed.top)});
    }
    MoveWindow(control, rect.left - m_scroll.x, rect.top - m_scroll.y, rect.Width(), height, TRUE);
}

Rect Win32Form::GetRect(ControlId id) const
{
    RECT r{};
    GetWindowRect(Control(id), &r);
    MapWindowPoints(HWND_DESKTOP, m_window, reinterpret_cast<POINT*>(&r), 2);
    return {r.left + m_scroll.x, r.top + m_scroll.y, r.right + m_scroll.x, r.bottom + m_scroll.y};
}

namespace {

HFONT MakeFont(const FontSpec& wanted, int averageWidth, UINT dpi)
{
    // Where the system has no face of that name, its font mapper picks the
    // closest one of the family and weight. The cell height is the
    // layout's at 96 DPI.
    return CreateFontW(AtDpi(wanted.cellHeight, dpi), averageWidth, 0, 0, wanted.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       (wanted.sansSerif ? FF_SWISS : FF_DONTCARE) | DEFAULT_PITCH, Wide(wanted.face).c_str());
}

// The narrowest average width that still lets a whole IPv4 address fit the
// new-address field, whose typing stops at its visible width; 0 (the face's
// own proportions) when they already do.
int WidthForWholeAddress(HWND window, HFONT font)
{
    const HWND field = GetDlgItem(window, ToInt(ControlId::NewAddr));
    const HDC dc = GetDC(field);
    const HGDIOBJ before = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE address{};
    GetTextExtentPoint32W(dc, L"255.255.255.255", 15, &address);
    SelectObject(dc, before);
    ReleaseDC(field, dc);
    RECT client{};
    GetClientRect(field, &client);
    const DWORD margins = static_cast<DWORD>(SendMessageW(field, EM_GETMARGINS, 0, 0));
    // What is left for text between the field's margins, less 2 pixels.
    const int room = client.right - LOWORD(margins) - HIWORD(margins) - 2;
    if (address.cx <= room || address.cx == 0)
        return 0;
    // Scales the average width by the room there is: an average of 8 with 100 pixels for an
    // address of 120 gives 8 * 100 / 120 = 6. At least 1, because 0 would ask for the face's own
    // width again.
    return std::max(1, static_cast<int>(metrics.tmAveCharWidth * room / address.cx));
}

}  // namespace

FontHandle Win32Form::CreateFont(const FontSpec& wanted)
{
    HFONT font = MakeFont(wanted, 0, m_dpi);
    if (const int narrower = WidthForWholeAddress(m_window, font); narrower > 0) {
        DeleteObject(font);
        font = MakeFont(wanted, narrower, m_dpi);
    }
    const FontHandle handle = m_nextFont++;
    m_fonts.emplace(handle, font);
    return handle;
}

void Win32Form::DeleteFont(FontHandle font)
{
    // An unknown handle is ignored, so deleting the same one twice does no harm.
    if (auto found = m_fonts.find(font); found != m_fonts.end()) {
        DeleteObject(found->second);
        m_fonts.erase(found);
    }
}

void Win32Form::SetFont(ControlId id, FontHandle font)
{
    if (auto found = m_fonts.find(font); found != m_fonts.end())
        SendMessageW(Control(id), WM_SETFONT, reinterpret_cast<WPARAM>(found->second), TRUE);
}

void Win32Form::MessageBox(std::string_view text)
{
    MessageBoxW(m_window, Wide(text).c_str(), kProgramName, MB_OK);
}

void Win32Form::AppendSystemMenuItem(int command, std::string_view text)
{
    // FALSE gets the window's own copy of the menu for changing; TRUE would put the standard menu
    // back. The chosen item arrives as WM_SYSCOMMAND with this command number.
    const HMENU menu = GetSystemMenu(m_window, FALSE);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(command), Wide(text).c_str());
}

void Win32Form::SetWindowIcon()
{
    // Each size is loaded by itself, so that the small icon need not be scaled down from the large
    // one. Icon() hands out the large one.
    m_icon = static_cast<HICON>(LoadImageW(m_instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    const HICON small = static_cast<HICON>(LoadImageW(m_instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessageW(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

void Win32Form::PreparePicture()
{
    m_picture = static_cast<HBITMAP>(LoadImageW(m_instance, MAKEINTRESOURCEW(kPictureResource), IMAGE_BITMAP, 0, 0, 0));
    // Without the picture no context is made, and PictureDc() stays null.
    if (m_picture == nullptr)
        return;
    m_pictureDc = CreateCompatibleDC(nullptr);
    m_pictureDcBefore = SelectObject(m_pictureDc, m_picture);
}

void Win32Form::FocusFirstTabStop()
{
    // Goes in the template's order and passes over hidden controls. When none qualifies, the focus
    // stays where it is.
    for (const ControlTemplate& control : MainWindowTemplate().controls) {
        const HWND child = Control(control.id);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (child != nullptr && (style & WS_VISIBLE) && (style & WS_TABSTOP)) {
            SetFocus(child);
            return;
        }
    }
}

// The leading colons are needed: inside the class, the member hides the free function of the same
// name.
void Win32Form::RunAboutBox() { ::RunAboutBox(m_instance, m_window); }

void Win32Form::DefaultSystemCommand(unsigned command)
{
    // Goes straight to the default procedure, since sending the message to the window would bring
    // it back to the window's own handler. The position is the one last given to
    // SetSystemCommandPosition.
    DefWindowProcW(m_window, WM_SYSCOMMAND, command, m_commandPosition);
}

void Win32Form::EndRun(int result)
{
    if (m_onEnd)
        m_onEnd(result);
}
