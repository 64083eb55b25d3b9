#pragma once

#include <optional>
#include <string_view>

#include "form/form.h"
#include "state/working_state.h"

// What the window shows of the working state, for every handler: the
// controls of the views the state shows, each at its place, the command
// rows' texts, and the large font.
class WindowView {
public:
    WindowView(IForm& form, WorkingState& state) : m_form(form), m_state(state) {}

    // Shows the controls of the views the working state shows, each at its
    // place there, and hides every other control of the views.
    void RenderView();
    // A handler's command in a row: the working state keeps it, the form shows it.
    void ShowRow(ControlId row, std::string_view text);
    // Every control drawn large takes the large font, made at the first call.
    void ApplyLargeFont();
    void DeleteLargeFont();
    FontHandle LargeFont() const { return m_fontLarge; }
    // Where the layout put a control that views place others by (the CAN
    // list, the gateway address, the protocol field), in pixels: taken the
    // first time it is asked for, before any view has moved it.
    Rect LayoutRect(ControlId id) const;
    // The window is now drawn at another scale (a monitor of another DPI),
    // `to` pixels for every `from`: the system has moved and sized its
    // controls; the layout places kept above follow, the large font is made
    // anew at the new size and the views place their controls again.
    void Rescale(int to, int from);

private:
    IForm& m_form;
    WorkingState& m_state;
    FontHandle m_fontLarge = kNoFont;
    mutable std::optional<Rect> m_rcCanSpeed;
    mutable std::optional<Rect> m_rcTargetAddr;
    mutable std::optional<Rect> m_rcProtocolText;
};
