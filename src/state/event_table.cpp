#include "state/event_table.h"

#include <array>
#include <cstddef>

#include "form/layout.h"

namespace {

using H = HandlerId;
using D = CMorvaneDlg;

struct Binding {
    HandlerId id;
    DlgHandler handler;
    DlgRowHandler rowHandler = nullptr;  // for a row's controls, in place of handler
};

// In the order of the names, so that a name's place is its handler's.
constexpr Binding kHandlers[]{
    {H::None, nullptr},
    {H::SelectGateway, &D::OnSelectGateway},
    {H::SelectFieldDevice, &D::OnSelectFieldDevice},
    {H::Exit, &D::OnOK},
    {H::StartOver, &D::OnStartOver},
    {H::IpSet, &D::OnIpSet},
    {H::CanSet, &D::OnCanSet},
    {H::LedSet, &D::OnLedSet},
    {H::ChangeNewAddr, &D::OnChangeNewAddr},
    {H::SelChangeCanSpeed, &D::OnSelChangeCanSpeed},
    {H::SelChangeLed, &D::OnSelChangeLed},
    {H::SerialSet, &D::OnSerialSet},
    {H::SelChangeChannelBaud, &D::OnSelChangeChannelBaud},
    {H::SelChangeMode, &D::OnSelChangeMode},
    {H::ChangeCount, &D::OnChangeCount},
    {H::SelChangeConfigCategory, &D::OnSelChangeConfigCategory},
    {H::SelChangeResponseKind, &D::OnSelChangeResponseKind},
    {H::SelChangeFrameFormat, &D::OnSelChangeFrameFormat},
    {H::ChangeConfigValue, &D::OnChangeConfigValue},
    {H::ChangeValue80, &D::OnChangeValue80},
    {H::SelChangeModel, &D::OnSelChangeModel},
    {H::SelChangeRoute, &D::OnSelChangeRoute},
    {H::BuildSendProtocol, &D::OnBuildSendProtocol},
    {H::BuildReceiveProtocol, &D::OnBuildReceiveProtocol},
    {H::ChangeProtocolText, &D::OnChangeProtocolText},
    {H::SelChangeDataType, &D::OnSelChangeDataType},
    {H::ChangeDataTypeValue, &D::OnChangeDataTypeValue},
    {H::ChangeRow, nullptr, &D::OnChangeRow},
    {H::SendRow, nullptr, &D::OnSendRow},
};

constexpr bool EveryNameInItsPlace()
{
    if (std::size(kHandlers) != static_cast<std::size_t>(H::Count))
        return false;
    for (std::size_t i = 0; i < std::size(kHandlers); ++i)
        if (static_cast<std::size_t>(kHandlers[i].id) != i)
            return false;
    return true;
}
static_assert(EveryNameInItsPlace(), "one handler for every name, in the names' order");

}  // namespace

DlgHandler HandlerFor(HandlerId id)
{
    const auto index = static_cast<std::size_t>(id);
    return index < std::size(kHandlers) ? kHandlers[index].handler : nullptr;
}

DlgRowHandler RowHandlerFor(HandlerId id)
{
    const auto index = static_cast<std::size_t>(id);
    return index < std::size(kHandlers) ? kHandlers[index].rowHandler : nullptr;
}

void DispatchControlEvent(CMorvaneDlg& dlg, ControlId id, ControlEvent event)
{
    const ControlTemplate* control = FindControl(id);
    if (control == nullptr || EventOf(control->kind) != event)
        return;
    if (const DlgHandler handler = HandlerFor(control->handler))
        (dlg.*handler)();
    else if (const DlgRowHandler rowHandler = RowHandlerFor(control->handler); rowHandler && CommandRowOf(id) >= 0)
        (dlg.*rowHandler)(CommandRowOf(id));
}
