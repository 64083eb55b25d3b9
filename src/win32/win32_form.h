#pragma once

#include <functional>
#include <map>

#include "form/form.h"
#include "win32/windows_api.h"

// The form on the platform's own dialog controls: text, lists, visibility,
// places and fonts of the main window's controls, its system menu, message
// boxes and About box. The two event rules are the platform's own here:
// setting an edit's text sends its change notification at once, and
// choosing a list item from code sends none.
class Win32Form : public IForm {
public:
    explicit Win32Form(HINSTANCE instance) : m_instance(instance) {}
    ~Win32Form() override;
    Win32Form(const Win32Form&) = delete;
    Win32Form& operator=(const Win32Form&) = delete;

    // The dialog window, once the platform has made it.
    void Attach(HWND window) { m_window = window; }
    // The DPI the window is drawn at: fonts are made at it.
    void SetDpi(UINT dpi) { m_dpi = dpi; }
    UINT Dpi() const { return m_dpi; }
    // Where the window's content is scrolled to, in pixels: the logic's
    // places are the content's, whatever part of it is in view.
    void SetScrollOffset(POINT offset) { m_scroll = offset; }
    HWND Window() const { return m_window; }
    HWND Control(ControlId id) const { return GetDlgItem(m_window, ToInt(id)); }
    // Tells the window's run to end, with its result.
    void SetEndSink(std::function<void(int)> sink) { m_onEnd = std::move(sink); }
    // The last message's parameter for system commands handed back to the platform.
    void SetSystemCommandPosition(LPARAM position) { m_commandPosition = position; }
    // The picture, selected into a drawing context of its own, made once.
    HDC PictureDc() const { return m_pictureDc; }
    HICON Icon() const { return m_icon; }
    int LiveFontCount() const { return static_cast<int>(m_fonts.size()); }

    std::string GetText(ControlId id, std::size_t maxBytes = kWholeText) const override;
    void SetText(ControlId id, std::string_view text) override;
    int GetSelection(ControlId id) const override;
    void SetSelection(ControlId id, int index) override;
    void Show(ControlId id) override;
    void Hide(ControlId id) override;
    bool IsShown(ControlId id) const override;
    void Move(ControlId id, const Rect& rect) override;
    Rect GetRect(ControlId id) const override;
    FontHandle CreateFont(const FontSpec& wanted) override;
    void DeleteFont(FontHandle font) override;
    void SetFont(ControlId id, FontHandle font) override;
    void MessageBox(std::string_view text) override;
    void AppendSystemMenuItem(int command, std::string_view text) override;
    void SetWindowIcon() override;
    void PreparePicture() override;
    void FocusFirstTabStop() override;
    void RunAboutBox() override;
    void DefaultSystemCommand(unsigned command) override;
    void EndRun(int result) override;

private:
    HINSTANCE m_instance;
    HWND m_window = nullptr;
    UINT m_dpi = 96;
    POINT m_scroll{0, 0};
    std::map<FontHandle, HFONT> m_fonts;
    FontHandle m_nextFont = 1;
    HBITMAP m_picture = nullptr;
    HDC m_pictureDc = nullptr;
    HGDIOBJ m_pictureDcBefore = nullptr;
    HICON m_icon = nullptr;
    LPARAM m_commandPosition = 0;
    std::function<void(int)> m_onEnd;
};

// The caption of every message box: the program's name.
inline constexpr wchar_t kProgramName[] = L"Morvane";
