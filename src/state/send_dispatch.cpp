/*
 * Handles the send buttons of the command rows, reading each row's text from the form at the
 * press. The link mode and product kind choose between a datagram to the gateway and a frame on
 * the serial port. For datagrams PlanRow checks the row, ReadGatewayAddress checks the address,
 * and SendDatagram sends at once or leaves a host name to m_lookups, whose answers
 * OnLookupsProgress turns into sends. Refusals are shown in a box and passed to the traffic
 * observer if one is set.
 */
#include "protocol/tavik_protocol.h"
#include "state/morvane_dlg.h"
#include "transport/codec.h"
#include "transport/diagnostic_text.h"
#include "log/logged_route.h"
#include "protocol/gateway_commands.h"

namespace {

constexpr std::string_view kChooseRouteMessage = "연결방법을 선택해 주시기 바랍니다.";
constexpr std::string_view kConnectionCancelledMessage = "통신연결이 취소되었습니다.";

// The longest host name there can be; a longer address text is no address.
constexpr std::size_t kHostNameRoom = 253;

}  // namespace

void CMorvaneDlg::SetTrafficObserver(ITrafficObserver* observer)
{
    // Kept for reports made here and for later use, and also handed to the socket and the serial
    // port if they exist, so a change reaches a port that is already open.
    m_pTraffic = observer;
    if (m_pSocket)
        m_pSocket->SetObserver(observer);
    if (m_pSerial)
        m_pSerial->observer = observer;
}

void CMorvaneDlg::RecordRefusal(TrafficRoute route, const std::string& rowText, std::string_view message,
                                const std::string& why)
{
    // With no observer the box shown by the caller is the only notice.
    if (m_pTraffic == nullptr)
        return;
    const std::string note = std::string(message) + (why.empty() ? "" : " (" + why + ")");
    // The port's number and device are given only for the serial route with a port object present;
    // other records carry 0 and an empty device.
    const bool serial = route == TrafficRoute::Serial && m_pSerial;
    m_pTraffic->Record(TrafficReport{.time = std::chrono::system_clock::now(),
                                     .kind = TrafficKind::Refused,
                                     .route = route,
                                     .com = serial ? m_pSerial->number : 0,
                                     .device = serial ? std::string_view(m_pSerial->device) : std::string_view(),
                                     .bytes = BytesOf(rowText),
                                     .note = note});
}

// A dotted address is converted and sent within the click; a host name is
// looked up once, away from the window's thread, and the datagram goes out
// (twice for a gateway setting, back to back) when the answer comes.
void CMorvaneDlg::SendDatagram(const std::vector<std::uint8_t>& payload, int copies, const std::string& address,
                               TrafficRoute route)
{
    // A dotted address needs no lookup, so all copies leave before this returns: with copies at 2,
    // the same payload goes out twice in a row.
    if (const std::optional<in_addr> dotted = ParseDottedIPv4(address)) {
        for (int i = 0; i < copies; ++i)
            m_pSocket->SendTo(payload.data(), payload.size(), CClientSock::kGatewayPort, *dotted, CClientSock::kDontRoute,
                              route);
        return;
    }
    // Caught here so that an empty name never reaches the lookup.
    if (address.empty()) {
        // As a name that finds no host: said on standard error and in the log, not in a box.
        ReportOnStderr("gateway address: empty; nothing sent");
        if (m_pTraffic != nullptr)
            m_pTraffic->Record(TrafficReport{.time = std::chrono::system_clock::now(),
                                             .kind = TrafficKind::Failed,
                                             .route = route,
                                             .bytes = payload,
                                             .note = "the gateway address is empty; nothing sent"});
        return;
    }
    // The payload, copy count and route go with the name, because the row on the form may have
    // changed by the time the answer comes.
    m_lookups.Start(address, payload, copies, route);
}

void CMorvaneDlg::OnLookupsProgress()
{
    for (CHostLookups::Outcome& outcome : m_lookups.Collect()) {
        // A found address is sent to exactly as a dotted one is, same port and flag, under the
        // route stored with the lookup.
        if (outcome.address) {
            for (int i = 0; i < outcome.copies; ++i)
                m_pSocket->SendTo(outcome.payload.data(), outcome.payload.size(), CClientSock::kGatewayPort,
                                  *outcome.address, CClientSock::kDontRoute, outcome.route);
            continue;
        }
        const std::string reason = outcome.failure + "; nothing sent";
        ReportOnStderr(outcome.name + ": " + reason);
        // The failure was already written to standard error, so without an observer it is still
        // reported.
        if (m_pTraffic != nullptr)
            m_pTraffic->Record(TrafficReport{.time = std::chrono::system_clock::now(),
                                             .kind = TrafficKind::Failed,
                                             .route = outcome.route,
                                             .device = outcome.name,
                                             .bytes = outcome.payload,
                                             .note = "host name: " + reason});
    }
}

// The gateway address as typed, whole: a cut name would name another host.
std::optional<std::string> CMorvaneDlg::ReadGatewayAddress(TrafficRoute route, const std::string& rowText)
{
    std::string address = m_form.GetText(ControlId::TargetAddr);
    // The limit is inclusive: 253 bytes are returned unchanged, 254 give a box, a record and no
    // address.
    if (address.size() <= kHostNameRoom)
        return address;
    m_form.MessageBox(kBadAddressMessage);
    RecordRefusal(route, rowText, kBadAddressMessage,
                  "the gateway address has " + std::to_string(address.size()) +
                      " characters, more than a host name can have");
    return std::nullopt;
}

std::optional<SendPlan> CMorvaneDlg::PlanRow(CommandRoute route, const std::string& rowText)
{
    // Parsed even if the text turns out unreadable, since the bytes decide which of the two
    // messages is shown.
    const std::vector<std::uint8_t> bytes = ParseCommandRow(rowText);
    SendRefusal refusal;
    if (!IsReadableRowText(rowText)) {
        // A number wider than a byte, or a character outside ASCII, would be
        // read back as other bytes and reach the device as another command;
        // in an address command, as another address.
        refusal = route == CommandRoute::Gateway && IsAddressCommand(bytes)
                      ? SendRefusal{kBadAddressMessage, "an address part outside 0..255"}
                      : SendRefusal{kValueFaultMessage, "a number wider than a byte or a character outside ASCII"};
    } else if (PlannedSend send = PlanSend(route, bytes); send.plan) {
        return std::move(send.plan);
    } else {
        refusal = std::move(send.refusal);
    }
    // Every refusal ends here, so the user sees one box and the observer one record for each
    // refused row. Callers need only stop on an empty result.
    m_form.MessageBox(refusal.message);
    RecordRefusal(TrafficRouteOf(route), rowText, refusal.message, refusal.reason);
    return std::nullopt;
}

void CMorvaneDlg::SendDatagramRow(ControlId row, CommandRoute route)
{
    // Read once, so that the plan and any refusal record refer to the same text.
    const std::string rowText = m_form.GetText(row);
    const std::optional<SendPlan> plan = PlanRow(route, rowText);
    if (!plan)
        return;
    // The address is looked at only after the row has passed, which keeps a press to one box at
    // most.
    if (const auto address = ReadGatewayAddress(TrafficRouteOf(route), rowText))
        SendDatagram(plan->wire, plan->copies, *address, TrafficRouteOf(route));
}

void CMorvaneDlg::RefuseWithoutRoute(ControlId row)
{
    m_form.MessageBox(kChooseRouteMessage);
    RecordRefusal(TrafficRoute::None, m_form.GetText(row), kChooseRouteMessage, "no connection method chosen");
}

void CMorvaneDlg::OnSendRow1()
{
    // Row 1 is the one row that a gateway product can send from. A gateway product on the serial
    // link matches no branch below, and the press does nothing.
    if (m_state.m_nLinkMode == kNothingChosen) {
        RefuseWithoutRoute(ControlId::CommandRow1);
        return;
    }
    if (m_state.m_nLinkMode == kLinkGateway && m_state.m_nProductKind == kProductGateway) {
        SendDatagramRow(ControlId::CommandRow1, CommandRoute::Gateway);
    } else if (m_state.m_nLinkMode == kLinkGateway && m_state.m_nProductKind == kProductFieldDevice) {
        SendDatagramRow(ControlId::CommandRow1, CommandRoute::Envelope);
    } else if (m_state.m_nLinkMode == kLinkSerial && m_state.m_nProductKind == kProductFieldDevice) {
        // The configuration record lives in row 1, and a device on a serial
        // cable has no other way to receive it.
        SendFieldDeviceRow(ControlId::CommandRow1);
    }
}

void CMorvaneDlg::SendFieldDeviceRow(ControlId row)
{
    // Tested before the product, so a press without a connection method always gets the box. Once
    // a method is chosen, a product other than a field device is passed over in silence.
    if (m_state.m_nLinkMode == kNothingChosen) {
        RefuseWithoutRoute(row);
        return;
    }
    if (m_state.m_nProductKind != kProductFieldDevice)
        return;
    if (m_state.m_nLinkMode == kLinkGateway) {
        SendDatagramRow(row, CommandRoute::Envelope);
    } else if (m_state.m_nLinkMode == kLinkSerial) {
        // Gives no result of its own; m_bSerialOpen tells whether the port is open, and
        // m_serialOpenFailure says why not.
        EnsureSerialOpen();
        if (m_state.m_bSerialOpen)
            SendSerialFrame(row);
        else
            RecordRefusal(TrafficRoute::Serial, m_form.GetText(row), kConnectionCancelledMessage, m_serialOpenFailure);
    }
}

// Rows 2 to 8 differ only in the control they read, and they send for field devices alone.
void CMorvaneDlg::OnSendRow2() { SendFieldDeviceRow(ControlId::CommandRow2); }
void CMorvaneDlg::OnSendRow3() { SendFieldDeviceRow(ControlId::CommandRow3); }
void CMorvaneDlg::OnSendRow4() { SendFieldDeviceRow(ControlId::CommandRow4); }
void CMorvaneDlg::OnSendRow5() { SendFieldDeviceRow(ControlId::CommandRow5); }
void CMorvaneDlg::OnSendRow6() { SendFieldDeviceRow(ControlId::CommandRow6); }
void CMorvaneDlg::OnSendRow7() { SendFieldDeviceRow(ControlId::CommandRow7); }
void CMorvaneDlg::OnSendRow8() { SendFieldDeviceRow(ControlId::CommandRow8); }
