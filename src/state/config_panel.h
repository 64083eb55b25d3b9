#pragma once

#include "state/window_view.h"

// A field device's configuration record in row 1: its category, the lists
// and the value field that fill it.
class CConfigPanel {
public:
    CConfigPanel(IForm& form, CWorkingState& state, CWindowView& view) : m_form(form), m_state(state), m_view(view) {}

    void OnSelChangeConfigCategory();
    void OnSelChangeResponseKind();
    void OnSelChangeFrameFormat();
    // The CAN list's choice, while a field device is the product.
    void OnSelChangeCanSpeedFieldDevice();
    void OnChangeConfigValue();
    void ShowConfigRecord();

private:
    IForm& m_form;
    CWorkingState& m_state;
    CWindowView& m_view;
};
