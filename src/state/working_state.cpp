#include "state/working_state.h"

#include <cstdio>

namespace {

std::string Line(const char* name, int value) { return std::string(name) + " = " + std::to_string(value) + "\n"; }

std::string Line(const char* name, const Rect& rect)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s = (%d, %d, %d, %d)\n", name, rect.left, rect.top, rect.right, rect.bottom);
    return text;
}

}  // namespace

std::string Describe(const CWorkingState& state)
{
    std::string text = Line("m_nProductKind", state.m_nProductKind) + Line("m_nModel", state.m_nModel) +
                       Line("m_nBaudIndex", state.m_nBaudIndex) + Line("m_nMode", state.m_nMode) +
                       Line("m_nConfigCategory", state.m_nConfigCategory) + Line("m_rcCanSpeed", state.m_rcCanSpeed) +
                       Line("m_rcTargetAddr", state.m_rcTargetAddr) + Line("m_rcProtocolText", state.m_rcProtocolText);
    text += "m_cfg =";
    char byte[4];
    for (std::uint8_t b : state.m_cfg) {
        std::snprintf(byte, sizeof byte, " %02X", b);
        text += byte;
    }
    text += "\n";
    return text + Line("m_nLinkMode", state.m_nLinkMode) + Line("m_bSerialOpen", state.m_bSerialOpen);
}
