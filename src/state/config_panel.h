#pragma once

#include "state/window_view.h"

// A field device's configuration record in row 1: its category, the lists
// and the value field that fill it.
class ConfigPanel {
public:
    ConfigPanel(IForm& form, WorkingState& state, WindowView& view) : m_form(form), m_state(state), m_view(view) {}

    void OnSelChangeConfigCategory();
    void OnSelChangeResponseKind();
    void OnSelChangeFrameFormat();
    // The CAN list's choice, while a field device is the product.
    void OnSelChangeCanSpeedFieldDevice();
    void OnChangeConfigValue();
    void ShowConfigRecord();

private:
    IForm& m_form;
    WorkingState& m_state;
    WindowView& m_view;
};
