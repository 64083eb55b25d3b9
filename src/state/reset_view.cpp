#include "form/layout.h"
#include "state/morvane_dlg.h"

namespace {

constexpr std::string_view kDefaultGatewayAddress = "192.168.0.8";

}  // namespace

void CMorvaneDlg::ResetView()
{
    m_state.m_nProductKind = kNothingChosen;
    m_state.m_nBaudIndex = 5;
    m_state.m_nMode = 1;
    m_state.m_nModel = kNothingChosen;
    m_state.m_nLinkMode = kNothingChosen;
    m_state.m_nRouteShown = kNothingChosen;
    m_state.m_nCategoryShown = -1;
    m_state.m_bDataTypeValueShown = false;

    // Close the port first, so that the next send opens it with the choices then shown.
    m_sender.CloseSerialPort();

    for (ControlId row : kCommandRows)
        ShowRow(row, "");

    m_form.SetText(ControlId::TargetAddr, kDefaultGatewayAddress);

    // The start view: what the window's table shows after a reset, nothing more.
    RenderView();

    // After the hiding, so that the controls the reset hides take the font
    // only when they are shown again: the start-up pays for the shown ones alone.
    ApplyLargeFont();
}

void CMorvaneDlg::ApplyLargeFont()
{
    if (m_fontLarge == kNoFont)
        m_fontLarge = m_form.CreateFont(kLargeFontSpec);
    for (const ControlTemplate& control : MainWindowTemplate().controls)
        if (control.largeFont)
            m_form.SetFont(control.id, m_fontLarge);
}

void CMorvaneDlg::OnStartOver() { ResetView(); }

// Protocol text changes need no action; the builders read the text when pressed.
void CMorvaneDlg::OnChangeProtocolText() {}
