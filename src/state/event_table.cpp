/*
 * Connects control events to the main window's handlers. DispatchControlEvent looks up the
 * control's template, checks that the event fits its kind, and uses the template's handler name as
 * an index into kHandlers. The entry found either takes just the dialog, often passing the call on
 * to one of its panels, or also takes a row number. Because lookup is by position, the table's
 * order must match HandlerId, which is checked at compile time.
 */
#include "state/event_table.h"

#include <array>
#include <cstddef>

#include "form/layout.h"

namespace {

using H = HandlerId;
using D = CMorvaneDlg;

// Ties a handler name to its function. Ordinary entries leave rowHandler at its null default; row
// entries give nullptr for handler, which is how the dispatcher tells them apart.
struct Binding {
    HandlerId id;
    DlgHandler handler;
    DlgRowHandler rowHandler = nullptr;  // for a row's controls, in place of handler
};

// In the order of the names, so that a name's place is its handler's.
constexpr Binding kHandlers[]{
    {H::None, nullptr},
    {H::SelectGateway, [](D& d) { d.OnSelectGateway(); }},
    {H::SelectFieldDevice, [](D& d) { d.OnSelectFieldDevice(); }},
    {H::Exit, [](D& d) { d.OnOK(); }},
    {H::StartOver, [](D& d) { d.OnStartOver(); }},
    {H::IpSet, [](D& d) { d.Gateway().OnIpSet(); }},
    {H::CanSet, [](D& d) { d.Gateway().OnCanSet(); }},
    {H::LedSet, [](D& d) { d.Gateway().OnLedSet(); }},
    {H::ChangeNewAddr, [](D& d) { d.Gateway().OnChangeNewAddr(); }},
    {H::SelChangeCanSpeed, [](D& d) { d.OnSelChangeCanSpeed(); }},
    {H::SelChangeLed, [](D& d) { d.Gateway().OnSelChangeLed(); }},
    {H::SerialSet, [](D& d) { d.Channel().OnSerialSet(); }},
    {H::SelChangeChannelBaud, [](D& d) { d.Channel().OnSelChangeChannelBaud(); }},
    {H::SelChangeMode, [](D& d) { d.Channel().OnSelChangeMode(); }},
    {H::ChangeCount, [](D& d) { d.Channel().OnChangeCount(); }},
    {H::SelChangeConfigCategory, [](D& d) { d.Config().OnSelChangeConfigCategory(); }},
    {H::SelChangeResponseKind, [](D& d) { d.Config().OnSelChangeResponseKind(); }},
    {H::SelChangeFrameFormat, [](D& d) { d.Config().OnSelChangeFrameFormat(); }},
    {H::ChangeConfigValue, [](D& d) { d.Config().OnChangeConfigValue(); }},
    {H::ChangeValue80, [](D& d) { d.Channel().OnChangeValue80(); }},
    {H::SelChangeModel, [](D& d) { d.OnSelChangeModel(); }},
    {H::SelChangeRoute, [](D& d) { d.OnSelChangeRoute(); }},
    {H::ChangeGatewayAddress, [](D& d) { d.OnChangeGatewayAddress(); }},
    {H::BuildSendProtocol, [](D& d) { d.Protocol().OnBuildSendProtocol(); }},
    {H::BuildReceiveProtocol, [](D& d) { d.Protocol().OnBuildReceiveProtocol(); }},
    {H::ChangeProtocolText, [](D& d) { d.Protocol().OnChangeProtocolText(); }},
    {H::SelChangeDataType, [](D& d) { d.Channel().OnSelChangeDataType(); }},
    {H::ChangeDataTypeValue, [](D& d) { d.Channel().OnChangeDataTypeValue(); }},
    {H::ChangeRow, nullptr, [](D& d, int row) { d.OnChangeRow(row); }},
    {H::SendRow, nullptr, [](D& d, int row) { d.OnSendRow(row); }},
};

constexpr bool EveryNameInItsPlace()
{
    // Catches a name added to HandlerId before Count without an entry here, or an entry too many.
    if (std::size(kHandlers) != static_cast<std::size_t>(H::Count))
        return false;
    // Catches entries out of order: with the entries for names 1 and 2 swapped, place 1 would hold
    // id 2 and the build would stop.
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
    // An id past the table, such as Count, gives null instead of reading beyond the array; None
    // and the row entries give null as well.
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
    // Drops events for controls without a template, and events of another sort than the control's
    // kind reports.
    if (control == nullptr || EventOf(control->kind) != event)
        return;
    // The plain handler is tried first. For a row entry it is null, so the row handler runs with
    // the control's row, 1 for row 2. A negative row stops the call, since OnChangeRow uses the
    // number as an array index. None has neither function, so nothing runs.
    if (const DlgHandler handler = HandlerFor(control->handler))
        handler(dlg);
    else if (const DlgRowHandler rowHandler = RowHandlerFor(control->handler); rowHandler && CommandRowOf(id) >= 0)
        rowHandler(dlg, CommandRowOf(id));
}
