#include "state/morvane_dlg.h"

namespace {

enum RouteItem : int { kRouteGateway = 0, kRouteDirect = 1, kRoutePrompt = 2 };
constexpr int kModelPromptItem = 3;
constexpr int kDataTypePromptItem = 3;
constexpr int kCategoryCanItem = 5;

}  // namespace

void CMorvaneDlg::OnSelectGateway()
{
    ResetView();
    m_state.m_nProductKind = kProductGateway;
    m_state.m_nLinkMode = kLinkGateway;
    m_view.RenderView();
}

void CMorvaneDlg::OnSelectFieldDevice()
{
    ResetView();
    m_state.m_nProductKind = kProductFieldDevice;
    m_state.m_nLinkMode = kNothingChosen;
    // The category list takes the place of the hidden CAN bit-rate list.
    m_view.RenderView();

    // Presets raise no events: no model, route, category or mode is taken yet.
    m_form.SetSelection(ControlId::Route, kRoutePrompt);
    m_form.SetSelection(ControlId::DataType, kDataTypePromptItem);
    m_form.SetSelection(ControlId::ConfigCategory, kCategoryCanItem);
    m_form.SetSelection(ControlId::Model, kModelPromptItem);
    m_form.SetSelection(ControlId::ChannelBaud, m_state.m_nBaudIndex);
    m_form.SetSelection(ControlId::Mode, m_state.m_nMode - 1);
}

void CMorvaneDlg::OnChangeGatewayAddress() { m_state.m_gatewayAddress = m_form.GetText(ControlId::TargetAddr); }

void CMorvaneDlg::OnSelChangeModel() { m_state.m_nModel = m_form.GetSelection(ControlId::Model); }

void CMorvaneDlg::OnSelChangeRoute()
{
    switch (m_form.GetSelection(ControlId::Route)) {
    case kRouteGateway:
        m_state.m_nLinkMode = kLinkGateway;
        m_state.m_nRouteShown = kLinkGateway;  // the address field below the route list
        break;
    case kRouteDirect:
        m_state.m_nLinkMode = kLinkSerial;
        m_state.m_nRouteShown = kLinkSerial;
        break;
    default:
        // The prompt item, or nothing chosen: the route chosen last stays in
        // force, its controls go.
        m_state.m_nRouteShown = kNothingChosen;
        break;
    }
    m_view.RenderView();
}

// One list for the gateway's CAN bit rate and a field device's CAN category.
void CMorvaneDlg::OnSelChangeCanSpeed()
{
    if (m_state.m_nProductKind == kProductGateway)
        m_gateway.OnSelChangeCanSpeed();
    else if (m_state.m_nProductKind == kProductFieldDevice)
        m_config.OnSelChangeCanSpeedFieldDevice();
}
