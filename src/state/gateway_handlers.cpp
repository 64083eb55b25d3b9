#include "commands/address_command.h"
#include "state/morvane_dlg.h"
#include "transport/codec.h"

namespace {

constexpr std::size_t kNewAddrRoom = 31;
constexpr int kCanSpeed1M = 6;
constexpr int kLedOn = 1;

}  // namespace

void CMorvaneDlg::OnIpSet()
{
    m_form.SetText(ControlId::CommandRow1, "FC 01");
    // Emptying the field runs its change handler, which writes "FC 01 ".
    m_form.SetText(ControlId::NewAddr, "");
}

void CMorvaneDlg::OnCanSet()
{
    m_form.SetSelection(ControlId::CanSpeed, kCanSpeed1M);
    if (m_nProductKind != kProductGateway)
        return;
    m_form.Show(ControlId::CanSpeed);
    m_form.SetText(ControlId::CommandRow1, "FC 02 06");
}

void CMorvaneDlg::OnLedSet()
{
    if (m_nProductKind != kProductGateway)
        return;
    m_form.Show(ControlId::Led);
    m_form.SetSelection(ControlId::Led, kLedOn);
    m_form.SetText(ControlId::CommandRow1, "FC 03 FF");
}

void CMorvaneDlg::OnChangeNewAddr()
{
    m_form.SetText(ControlId::CommandRow1, ComposeAddressCommand(m_form.GetText(ControlId::NewAddr, kNewAddrRoom)));
}

void CMorvaneDlg::OnSelChangeCanSpeed()
{
    if (m_nProductKind == kProductGateway) {
        std::string row = "FC 02 ";
        AppendHex(row, static_cast<std::uint32_t>(m_form.GetSelection(ControlId::CanSpeed)));
        m_form.SetText(ControlId::CommandRow1, row);
    } else if (m_nProductKind == kProductFieldDevice) {
        OnSelChangeCanSpeedFieldDevice();
    }
}

void CMorvaneDlg::OnSelChangeLed()
{
    switch (m_form.GetSelection(ControlId::Led)) {
    case 0: m_form.SetText(ControlId::CommandRow1, "FC 03 00"); break;
    case 1: m_form.SetText(ControlId::CommandRow1, "FC 03 FF"); break;
    default: m_form.SetText(ControlId::CommandRow1, ""); break;
    }
}
