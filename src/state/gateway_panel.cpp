#include "protocol/gateway_commands.h"
#include "state/gateway_panel.h"
#include "base/codec.h"

namespace {

constexpr std::size_t kNewAddrRoom = 31;
constexpr int kCanSpeed1M = 6;
constexpr int kLedOnItem = 1;  // "0xFF" in the LED list

}  // namespace

void GatewayPanel::OnIpSet()
{
    m_view.ShowRow(ControlId::CommandRow1, GatewayAddressHead());
    // Emptying the field runs its change handler, which writes "FC 01 ".
    m_form.SetText(ControlId::NewAddr, "");
}

void GatewayPanel::OnCanSet()
{
    m_form.SetSelection(ControlId::CanSpeed, kCanSpeed1M);
    if (m_state.m_nProductKind != WorkingState::kProductGateway)
        return;
    m_view.ShowRow(ControlId::CommandRow1, GatewayCanRateCommand(kCanSpeed1M));
}

void GatewayPanel::OnLedSet()
{
    if (m_state.m_nProductKind != WorkingState::kProductGateway)
        return;
    m_form.SetSelection(ControlId::Led, kLedOnItem);
    m_view.ShowRow(ControlId::CommandRow1, GatewayLedCommand(kLedOnItem));
}

void GatewayPanel::OnChangeNewAddr()
{
    m_view.ShowRow(ControlId::CommandRow1, ComposeAddressCommand(m_form.GetText(ControlId::NewAddr, kNewAddrRoom)));
}

void GatewayPanel::OnSelChangeCanSpeed()
{
    m_view.ShowRow(ControlId::CommandRow1, GatewayCanRateCommand(m_form.GetSelection(ControlId::CanSpeed)));
}

void GatewayPanel::OnSelChangeLed()
{
    m_view.ShowRow(ControlId::CommandRow1, GatewayLedCommand(m_form.GetSelection(ControlId::Led)));
}
