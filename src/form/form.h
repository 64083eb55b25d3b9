#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "form/control_id.h"
#include "form/rect.h"

// A font as the window logic asks for it; the toolkit side maps it onto the
// nearest font the system has.
struct FontSpec {
    int cellHeight;       // pixels
    int weight;           // 400 normal, 700 bold
    bool sansSerif;
    std::string_view face;
};

using FontHandle = int;  // 0: no font
inline constexpr FontHandle kNoFont = 0;

// The main window as the logic sees it: controls addressed by ID, and the few
// window services the handlers need. The toolkit side implements it; the logic
// never sees a widget.
//
// Two event rules hold for every implementation:
//  - SetText on an edit raises that edit's text-changed event before it
//    returns, even when the text does not change;
//  - SetSelection raises nothing: only a user's choice raises selection-changed.
class IForm {
public:
    static constexpr std::size_t kWholeText = static_cast<std::size_t>(-1);

    virtual ~IForm() = default;

    // Text of an edit, a combo box's text field, a button or a label, as UTF-8
    // bytes, cut to at most maxBytes.
    virtual std::string GetText(ControlId id, std::size_t maxBytes = kWholeText) const = 0;
    virtual void SetText(ControlId id, std::string_view text) = 0;
    // Selected index of a combo box, -1 for none.
    virtual int GetSelection(ControlId id) const = 0;
    virtual void SetSelection(ControlId id, int index) = 0;
    virtual void Show(ControlId id) = 0;
    virtual void Hide(ControlId id) = 0;
    virtual bool IsShown(ControlId id) const = 0;
    // Place a control at a rectangle of client pixels.
    virtual void Move(ControlId id, const Rect& rect) = 0;
    virtual Rect GetRect(ControlId id) const = 0;
    virtual FontHandle CreateFont(const FontSpec& wanted) = 0;
    virtual void DeleteFont(FontHandle font) = 0;
    virtual void SetFont(ControlId id, FontHandle font) = 0;
    // Modal box owned by the window: the text, one OK button, no icon.
    virtual void MessageBox(std::string_view text) = 0;

    // Window services used by the lifecycle.
    virtual void AppendSystemMenuItem(int command, std::string_view text) = 0;
    virtual void SetWindowIcon() = 0;
    virtual void PreparePicture() = 0;
    virtual void FocusFirstTabStop() = 0;
    virtual void RunAboutBox() = 0;
    virtual void DefaultSystemCommand(unsigned command) = 0;
    // Ends the window's run with a result (kRunResultOk or kRunResultCancel).
    virtual void EndRun(int result) = 0;
};

// How a run ends, numbered as the window platform numbers dialog results.
inline constexpr int kRunResultOk = 1;      // the end button
inline constexpr int kRunResultCancel = 2;  // the close item, Alt+F4, Escape

// System menu commands, numbered as the window platform numbers them.
inline constexpr unsigned kSystemCommandMinimize = 0xF020;
inline constexpr unsigned kSystemCommandClose = 0xF060;
