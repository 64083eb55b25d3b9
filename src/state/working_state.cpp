#include "state/working_state.h"

#include <cstdio>

namespace {

std::string Line(const char* name, int value) { return std::string(name) + " = " + std::to_string(value) + "\n"; }

}  // namespace

std::string Describe(const WorkingState& state)
{
    std::string text = Line("m_nProductKind", state.m_nProductKind) + Line("m_nModel", state.m_nModel) +
                       Line("m_nBaudIndex", state.m_nBaudIndex) + Line("m_nMode", state.m_nMode) +
                       Line("m_nConfigCategory", state.m_nConfigCategory);
    text += "m_cfg =";
    char byte[4];
    for (std::uint8_t b : state.m_cfg) {
        std::snprintf(byte, sizeof byte, " %02X", b);
        text += byte;
    }
    text += "\n";
    text += Line("m_nLinkMode", state.m_nLinkMode) + Line("m_bSerialOpen", state.m_bSerialOpen) +
            Line("m_nRouteShown", state.m_nRouteShown) + Line("m_nCategoryShown", state.m_nCategoryShown) +
            Line("m_bDataTypeValueShown", state.m_bDataTypeValueShown);
    text += "m_gatewayAddress = \"" + state.m_gatewayAddress + "\"\n";
    for (std::size_t row = 0; row < state.m_rows.size(); ++row)
        text += "m_rows[" + std::to_string(row) + "] = \"" + state.m_rows[row] + "\"\n";
    return text;
}

bool ModeSupported(const WorkingState& state, int modeNumber)
{
    return (modeNumber != WorkingState::kModeEncoder && modeNumber != WorkingState::kModeSsi) ||
           state.m_nModel == WorkingState::kModelWithEncoder;
}
