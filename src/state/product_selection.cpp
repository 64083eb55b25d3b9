#include "state/morvane_dlg.h"

namespace {

// The field device's category list takes the place of the hidden CAN bit-rate
// list, this much wider; the gateway address field stands this far below its
// layout place when the route list takes that place.
constexpr int kCategoryExtraWidth = 50;
constexpr int kTargetAddrDrop = 10;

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
    m_form.Show(ControlId::IpSetButton);
    m_form.Show(ControlId::LedSetButton);
    m_form.Show(ControlId::CanSetButton);
    m_form.Show(ControlId::TargetAddr);
    m_form.Move(ControlId::TargetAddr, m_state.m_rcTargetAddr);
    m_form.Show(ControlId::NewAddr);
    m_form.Show(ControlId::CanSpeed);
    m_form.Move(ControlId::CanSpeed, m_state.m_rcCanSpeed);
    m_form.Show(ControlId::Led);
}

void CMorvaneDlg::OnSelectFieldDevice()
{
    ResetView();
    m_state.m_nProductKind = kProductFieldDevice;
    m_state.m_nLinkMode = kNothingChosen;
    for (ControlId id : {ControlId::SerialSetButton, ControlId::LedSetButton, ControlId::CanSetButton,
                         ControlId::ProductPromptButton, ControlId::ChannelBaud, ControlId::Mode,
                         ControlId::ConfigCategory, ControlId::Value80, ControlId::Model, ControlId::Route})
        m_form.Show(id);

    // Presets raise no events: no model, route, category or mode is taken yet.
    m_form.SetSelection(ControlId::Route, kRoutePrompt);
    m_form.SetSelection(ControlId::DataType, kDataTypePromptItem);
    m_form.SetSelection(ControlId::ConfigCategory, kCategoryCanItem);
    m_form.SetSelection(ControlId::Model, kModelPromptItem);
    m_form.SetSelection(ControlId::ChannelBaud, m_state.m_nBaudIndex);
    m_form.SetSelection(ControlId::Mode, m_state.m_nMode - 1);

    m_form.Move(ControlId::ConfigCategory,
                Rect::FromSize(m_state.m_rcCanSpeed.left, m_state.m_rcCanSpeed.top, m_state.m_rcCanSpeed.Width() + kCategoryExtraWidth,
                               m_state.m_rcCanSpeed.Height()));
}

void CMorvaneDlg::OnSelChangeModel() { m_state.m_nModel = m_form.GetSelection(ControlId::Model); }

void CMorvaneDlg::OnSelChangeRoute()
{
    m_form.Hide(ControlId::TargetAddr);
    m_form.Hide(ControlId::SerialBaud);
    m_form.Hide(ControlId::SerialPortList);
    switch (m_form.GetSelection(ControlId::Route)) {
    case kRouteGateway:
        m_state.m_nLinkMode = kLinkGateway;
        m_form.Show(ControlId::TargetAddr);
        m_form.Move(ControlId::TargetAddr,
                    Rect::FromSize(m_state.m_rcTargetAddr.left, m_state.m_rcTargetAddr.bottom + kTargetAddrDrop,
                                   m_state.m_rcTargetAddr.Width(), m_state.m_rcTargetAddr.Height()));
        break;
    case kRouteDirect:
        m_state.m_nLinkMode = kLinkSerial;
        m_form.Show(ControlId::SerialBaud);
        m_form.Show(ControlId::SerialPortList);
        break;
    default:
        // The prompt item, or nothing chosen: the route chosen last stays in force.
        break;
    }
}
