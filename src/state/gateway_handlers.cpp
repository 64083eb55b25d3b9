/*
 * Builds the gateway's address, CAN rate and LED commands, all in row 1, so each one replaces the
 * last. The CAN and LED set handlers write only while the gateway is the product.
 */
#include "protocol/gateway_commands.h"
#include "state/morvane_dlg.h"
#include "transport/codec.h"

namespace {

constexpr std::size_t kNewAddrRoom = 31;
constexpr int kCanSpeed1M = 6;
constexpr int kLedOnItem = 1;  // "0xFF" in the LED list

}  // namespace

void CMorvaneDlg::OnIpSet()
{
    ShowRow(ControlId::CommandRow1, GatewayAddressHead());
    // Emptying the field runs its change handler, which writes "FC 01 ".
    m_form.SetText(ControlId::NewAddr, "");
}

void CMorvaneDlg::OnCanSet()
{
    // The list goes to this item for any product; only the row is reserved for the gateway.
    m_form.SetSelection(ControlId::CanSpeed, kCanSpeed1M);
    if (m_state.m_nProductKind != kProductGateway)
        return;
    ShowRow(ControlId::CommandRow1, GatewayCanRateCommand(kCanSpeed1M));
}

void CMorvaneDlg::OnLedSet()
{
    if (m_state.m_nProductKind != kProductGateway)
        return;
    m_form.SetSelection(ControlId::Led, kLedOnItem);
    ShowRow(ControlId::CommandRow1, GatewayLedCommand(kLedOnItem));
}

void CMorvaneDlg::OnChangeNewAddr()
{
    ShowRow(ControlId::CommandRow1, ComposeAddressCommand(m_form.GetText(ControlId::NewAddr, kNewAddrRoom)));
}

void CMorvaneDlg::OnSelChangeCanSpeed()
{
    // One CAN list serves both products: for a field device the choice changes its configuration
    // record instead, and for any other kind nothing happens.
    if (m_state.m_nProductKind == kProductGateway) {
        ShowRow(ControlId::CommandRow1, GatewayCanRateCommand(m_form.GetSelection(ControlId::CanSpeed)));
    } else if (m_state.m_nProductKind == kProductFieldDevice) {
        OnSelChangeCanSpeedFieldDevice();
    }
}

void CMorvaneDlg::OnSelChangeLed()
{
    ShowRow(ControlId::CommandRow1, GatewayLedCommand(m_form.GetSelection(ControlId::Led)));
}
