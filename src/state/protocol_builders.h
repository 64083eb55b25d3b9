#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "state/window_view.h"

// The send and receive protocol builders: the protocol text in lines of
// rows 3 to 8, with the count and data-type value they chain into.
class ProtocolBuilders {
public:
    ProtocolBuilders(IForm& form, WindowView& view) : m_form(form), m_view(view) {}

    void OnBuildSendProtocol();
    void OnBuildReceiveProtocol();
    // The text is read when a builder is pressed; a change needs no action.
    void OnChangeProtocolText() {}

private:
    void PlaceProtocolLines(const std::vector<std::uint8_t>& bytes, std::uint8_t header,
                            std::span<const ControlId> rows);

    IForm& m_form;
    WindowView& m_view;
};
