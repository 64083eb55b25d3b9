#include "state/event_table.h"

#include <array>

namespace {

using C = ControlId;
using E = ControlEvent;
using D = CMorvaneDlg;

constexpr std::array kEventTable{
    EventBinding{C::GatewayButton, E::Clicked, &D::OnSelectGateway},
    EventBinding{C::ExitButton, E::Clicked, &D::OnOK},
    EventBinding{C::FieldDeviceButton, E::Clicked, &D::OnSelectFieldDevice},
    EventBinding{C::IpSetButton, E::Clicked, &D::OnIpSet},
    EventBinding{C::CanSetButton, E::Clicked, &D::OnCanSet},
    EventBinding{C::StartOverButton, E::Clicked, &D::OnStartOver},
    EventBinding{C::LedSetButton, E::Clicked, &D::OnLedSet},
    EventBinding{C::NewAddr, E::TextChanged, &D::OnChangeNewAddr},
    EventBinding{C::CanSpeed, E::SelectionChanged, &D::OnSelChangeCanSpeed},
    EventBinding{C::Led, E::SelectionChanged, &D::OnSelChangeLed},
    EventBinding{C::SerialSetButton, E::Clicked, &D::OnSerialSet},
    EventBinding{C::SendRow1, E::Clicked, &D::OnSendRow1},
    EventBinding{C::ChannelBaud, E::SelectionChanged, &D::OnSelChangeChannelBaud},
    EventBinding{C::SendRow2, E::Clicked, &D::OnSendRow2},
    EventBinding{C::SendRow3, E::Clicked, &D::OnSendRow3},
    EventBinding{C::SendRow4, E::Clicked, &D::OnSendRow4},
    EventBinding{C::SendRow5, E::Clicked, &D::OnSendRow5},
    EventBinding{C::Mode, E::SelectionChanged, &D::OnSelChangeMode},
    EventBinding{C::Count, E::TextChanged, &D::OnChangeCount},
    EventBinding{C::ConfigCategory, E::SelectionChanged, &D::OnSelChangeConfigCategory},
    EventBinding{C::ResponseKind, E::SelectionChanged, &D::OnSelChangeResponseKind},
    EventBinding{C::FrameFormat, E::SelectionChanged, &D::OnSelChangeFrameFormat},
    EventBinding{C::ConfigValue, E::TextChanged, &D::OnChangeConfigValue},
    EventBinding{C::Value80, E::TextChanged, &D::OnChangeValue80},
    EventBinding{C::Model, E::SelectionChanged, &D::OnSelChangeModel},
    EventBinding{C::Route, E::SelectionChanged, &D::OnSelChangeRoute},
    EventBinding{C::SendProtocolButton, E::Clicked, &D::OnBuildSendProtocol},
    EventBinding{C::ProtocolText, E::TextChanged, &D::OnChangeProtocolText},
    EventBinding{C::DataType, E::SelectionChanged, &D::OnSelChangeDataType},
    EventBinding{C::DataTypeValue, E::TextChanged, &D::OnChangeDataTypeValue},
    EventBinding{C::ReceiveProtocolButton, E::Clicked, &D::OnBuildReceiveProtocol},
    EventBinding{C::SendRow6, E::Clicked, &D::OnSendRow6},
    EventBinding{C::SendRow7, E::Clicked, &D::OnSendRow7},
    EventBinding{C::SendRow8, E::Clicked, &D::OnSendRow8},
};

}  // namespace

std::span<const EventBinding> MainWindowEventTable() { return kEventTable; }

void DispatchControlEvent(CMorvaneDlg& dlg, ControlId id, ControlEvent event)
{
    for (const EventBinding& binding : kEventTable) {
        if (binding.id == id && binding.event == event) {
            (dlg.*binding.handler)();
            return;
        }
    }
}
