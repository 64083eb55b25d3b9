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
        m_view.ShowRow(row, "");

    m_form.SetText(ControlId::TargetAddr, kDefaultGatewayAddress);

    // The start view: what the window's table shows after a reset, nothing more.
    m_view.RenderView();

    // After the hiding, so that the controls the reset hides take the font
    // only when they are shown again: the start-up pays for the shown ones alone.
    m_view.ApplyLargeFont();
}

void CMorvaneDlg::OnStartOver() { ResetView(); }
