#pragma once

#include "state/window_view.h"

// The gateway's own commands in row 1: its new address, CAN bit rate and LED.
class GatewayPanel {
public:
    GatewayPanel(IForm& form, WorkingState& state, WindowView& view) : m_form(form), m_state(state), m_view(view) {}

    void OnIpSet();
    void OnCanSet();
    void OnLedSet();
    void OnChangeNewAddr();
    // The CAN list's choice, while the gateway is the product.
    void OnSelChangeCanSpeed();
    void OnSelChangeLed();

private:
    IForm& m_form;
    WorkingState& m_state;
    WindowView& m_view;
};
