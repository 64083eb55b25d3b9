#pragma once

#include <cstdint>

#include "state/window_view.h"

// The serial channel's parameter commands in rows 2 and 3: its rate and
// operating mode with a count, the value command and the data type.
class ChannelPanel {
public:
    ChannelPanel(IForm& form, WorkingState& state, WindowView& view) : m_form(form), m_state(state), m_view(view) {}

    void OnSerialSet();
    void OnSelChangeChannelBaud();
    void OnSelChangeMode();
    void OnChangeCount();
    void OnChangeValue80();
    void OnSelChangeDataType();
    void OnChangeDataTypeValue();

private:
    void ApplyMode(int modeNumber);
    void WriteChannelCommand(std::int32_t count);

    IForm& m_form;
    WorkingState& m_state;
    WindowView& m_view;
};
