#include "state/row_sender.h"

#include <chrono>
#include <cstdio>

#include "base/utf8_prefix.h"
#include "protocol/gateway_commands.h"
#include "base/codec.h"
#include "base/diagnostic_text.h"
#include "transport/gateway_link.h"
#include "transport/host_lookup.h"
#include "base/hot_path.h"
#include "transport/serial_port.h"

namespace {

constexpr std::string_view kChooseRouteMessage = "연결방법을 선택해 주시기 바랍니다.";
constexpr std::string_view kConnectionCancelledMessage = "통신연결이 취소되었습니다.";

// The longest host name there can be; a longer address text is no address.
constexpr std::size_t kHostNameRoom = 253;
constexpr std::size_t kBaudRoom = 7;
constexpr std::size_t kSerialRowRoom = 63;

}  // namespace

RowSender::RowSender(IForm& form, WorkingState& state)
    : m_form(form),
      m_state(state),
      m_systemLinks(static_cast<CClientSock*>(nullptr)),
      m_links(&m_systemLinks),
      m_sender(m_systemLinks, nullptr)
{
}

RowSender::~RowSender()
{
    m_sender.CloseAll();
    m_endpoint.reset();
}

void RowSender::Start()
{
    m_endpoint = std::make_unique<CClientSock>();
    m_endpoint->SetObserver(m_traffic);
    m_endpoint->Create(CClientSock::kLocalPort);
    m_systemLinks = SystemLinks(m_endpoint.get());
    m_sender.UseLinks(*m_links);
    m_gatewayText.clear();
}

void RowSender::SetTrafficObserver(ITrafficObserver* observer)
{
    m_traffic = observer;
    m_sender.SetObserver(observer);
    m_gatewayText.clear();
    if (m_endpoint)
        m_endpoint->SetObserver(observer);
}

IDeviceLink* RowSender::SerialLink() const { return m_serial ? m_sender.Kept(m_serial->link) : nullptr; }

void RowSender::RecordFailure(CommandRoute route, std::string_view device, std::span<const std::uint8_t> bytes,
                               const std::string& note)
{
    if (m_traffic != nullptr)
        m_traffic->Record(TrafficReport{.time = std::chrono::system_clock::now(),
                                        .kind = TrafficKind::Failed,
                                        .route = route,
                                        .device = device,
                                        .bytes = bytes,
                                        .command = CarriedBy(TrafficKind::Failed, route, bytes),
                                        .note = note});
}

void RowSender::RecordRefusal(std::optional<CommandRoute> route, const std::string& rowText, std::string_view message,
                               const std::string& why)
{
    if (m_traffic == nullptr)
        return;
    const std::string note = std::string(message) + (why.empty() ? "" : " (" + why + ")");
    const IDeviceLink* port = route && IsSerialLineRoute(*route) ? SerialLink() : nullptr;
    const std::string device = port != nullptr ? port->Device() : std::string();
    m_traffic->Record(TrafficReport{.time = std::chrono::system_clock::now(),
                                    .kind = TrafficKind::Refused,
                                    .route = route,
                                    .com = port != nullptr ? port->ComNumber() : 0,
                                    .device = device,
                                    .bytes = BytesOf(rowText),
                                    .note = note});
}

// A refusal's box: the window's words, and on the next line why, for the
// address refusals where a reason is known. Other refusals keep their one line.
void RowSender::ShowRefusal(std::string_view message, const std::string& why)
{
    if (message == kBadAddressMessage && !why.empty())
        m_form.MessageBox(std::string(message) + "\n" + EscapeControlCharacters(why));
    else
        m_form.MessageBox(message);
}

MORVANE_HOT_PATH void RowSender::SendRow(int row)
{
    if (m_state.m_nLinkMode == WorkingState::kNothingChosen) {
        m_form.MessageBox(kChooseRouteMessage);
        RecordRefusal(std::nullopt, m_state.m_rows[row], kChooseRouteMessage, "no connection method chosen");
        return;
    }
    const std::optional<CommandRoute> route = ChosenRoute(row);
    if (!route)
        return;
    if (LinkKindOf(*route) == LinkKind::Gateway)
        SendDatagramRow(row, *route);
    else
        SendSerialRow(row);
}

// The window's connection choice (m_nLinkMode) turned into the kind of link
// and its route, here alone: a serial port carries CAN frames where the port
// settings mark it as an adapter's, which the port's opening decides.
MORVANE_HOT_PATH std::optional<CommandRoute> RowSender::ChosenRoute(int row) const
{
    const bool gateway = m_state.m_nProductKind == WorkingState::kProductGateway;
    const bool fieldDevice = m_state.m_nProductKind == WorkingState::kProductFieldDevice;
    if (m_state.m_nLinkMode == WorkingState::kLinkGateway) {
        // The gateway takes its own commands from row 1 alone.
        if (fieldDevice || (gateway && row == 0))
            return RouteOn(LinkKind::Gateway, gateway);
    } else if (m_state.m_nLinkMode == WorkingState::kLinkSerial && fieldDevice) {
        return RouteOn(m_serial ? m_serial->link : LinkKind::SerialPort, false);
    }
    return std::nullopt;
}

std::string RowSender::RowText(int row, CommandRoute route) const
{
    const std::string& text = m_state.m_rows[row];
    return IsSerialLineRoute(route) ? Utf8Prefix(text, kSerialRowRoom) : text;
}

MORVANE_HOT_PATH const SendPlan* RowSender::PlanRow(int row, CommandRoute route)
{
    const std::string& text = m_state.m_rows[row];
    if (m_lastPlanned && m_lastPlanned->route == route && m_lastPlanned->text == text)
        return &m_lastPlanned->plan;
    m_lastPlanned.reset();
    const std::string rowText = RowText(row, route);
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
        m_lastPlanned = PlannedRow{route, text, std::move(*send.plan)};
        return &m_lastPlanned->plan;
    } else {
        refusal = std::move(send.refusal);
    }
    ShowRefusal(refusal.message, refusal.reason);
    RecordRefusal(route, rowText, refusal.message, refusal.reason);
    return nullptr;
}

// The gateway address as typed, whole: a cut name would name another host.
MORVANE_HOT_PATH bool RowSender::GatewayAddressFits(CommandRoute route, int row)
{
    const std::string& address = m_state.m_gatewayAddress;
    if (address.size() <= kHostNameRoom)
        return true;
    const std::string why = "the gateway address has " + std::to_string(address.size()) +
                            " characters, more than a host name can have";
    ShowRefusal(kBadAddressMessage, why);
    RecordRefusal(route, RowText(row, route), kBadAddressMessage, why);
    return false;
}

MORVANE_HOT_PATH void RowSender::SendDatagramRow(int row, CommandRoute route)
{
    const SendPlan* plan = PlanRow(row, route);
    if (plan == nullptr)
        return;
    if (GatewayAddressFits(route, row))
        SendDatagram(*plan, m_state.m_gatewayAddress);
}

// A dotted address is converted and sent within the click; a host name is
// looked up once, away from the window's thread, and the datagram goes out
// (twice for a gateway setting, back to back) when the answer comes.
MORVANE_HOT_PATH void RowSender::SendDatagram(const SendPlan& plan, const std::string& address)
{
    if (m_gatewayText.empty() || address != m_gatewayText) {
        m_gatewayText.clear();
        if (const std::optional<in_addr> dotted = ParseDottedIPv4(address)) {
            m_gateway = Device{.link = LinkKind::Gateway, .name = address, .address = *dotted};
            m_gatewayText = address;
        }
    }
    if (!m_gatewayText.empty()) {
        if (!m_sender.Open(m_gateway)) {
            ReportOnStderr(address + ": " + m_sender.Failure() + "; nothing sent");
            RecordFailure(plan.route, address, plan.wire, m_sender.Failure() + "; nothing sent");
            return;
        }
        m_sender.Send(m_gateway, {&plan, 1}, {AfterFailedCopy::GoOn, false});
        return;
    }
    if (address.empty()) {
        // As a name that finds no host: said on standard error and in the log, not in a box.
        ReportOnStderr("gateway address: empty; nothing sent");
        RecordFailure(plan.route, {}, plan.wire, "the gateway address is empty; nothing sent");
        return;
    }
    m_lookups.Start(address, plan.wire, plan.copies, plan.route);
}

void RowSender::OnLookupsProgress()
{
    for (HostLookups::Outcome& outcome : m_lookups.Collect()) {
        if (outcome.address) {
            const Device gateway{.link = LinkKind::Gateway, .name = outcome.name, .address = *outcome.address};
            const SendPlan plan{outcome.route, outcome.payload, outcome.copies};
            if (!m_sender.Open(gateway)) {
                ReportOnStderr(outcome.name + ": " + m_sender.Failure() + "; nothing sent");
                RecordFailure(plan.route, outcome.name, plan.wire, m_sender.Failure() + "; nothing sent");
                continue;
            }
            m_sender.Send(gateway, {&plan, 1}, {AfterFailedCopy::GoOn, false});
            continue;
        }
        const std::string reason = outcome.failure + "; nothing sent";
        ReportOnStderr(outcome.name + ": " + reason);
        RecordFailure(outcome.route, outcome.name, outcome.payload, "host name: " + reason);
    }
}

void RowSender::DrainReceive()
{
    if (m_endpoint)
        m_endpoint->ReadArrivals();
}

std::intptr_t RowSender::ArrivalsHandle() const
{
    return m_endpoint && m_endpoint->Handle() != kNoSocket ? static_cast<std::intptr_t>(m_endpoint->Handle()) : -1;
}

MORVANE_HOT_PATH void RowSender::EnsureSerialOpen()
{
    if (m_state.m_bSerialOpen)
        return;
    const int baud = ReadDecimalInt(m_form.GetText(ControlId::SerialBaud, kBaudRoom));
    const int port = m_form.GetSelection(ControlId::SerialPortList);
    m_serialOpenFailure.clear();
    std::string said;  // what standard error is told, and the box's second line
    if (port < 0) {
        if (m_serial)
            m_sender.Close(m_serial->link);
        m_serial.reset();
        m_serialOpenFailure = "no port chosen in the list";
        said = "serial port: " + m_serialOpenFailure;
    } else {
        // A port marked as a CAN adapter carries the commands as CAN frames.
        const std::optional<CanBitRate> rate = CanAdapterRateOf(port + 1);
        if (m_serial)
            m_sender.Close(m_serial->link);
        m_serial = Device{.link = rate ? LinkKind::CanAdapter : LinkKind::SerialPort,
                          .name = "COM" + std::to_string(port + 1),
                          .port = {port + 1, {}},
                          .baud = baud,
                          .rate = rate};
        m_serialRoute = LinkKindOf(m_serial->link).fieldDeviceRoute;
        const bool opened = m_sender.Open(*m_serial);
        const IDeviceLink& link = *SerialLink();
        std::printf("trying to open port: %s # %d\n", EscapeControlCharacters(link.Device()).c_str(), port + 1);
        std::fflush(stdout);
        if (opened) {
            m_state.m_bSerialOpen = 1;
            return;
        }
        m_serialOpenFailure = m_sender.Failure();
        said = link.Name() + ": " + m_serialOpenFailure;
    }
    ReportOnStderr(said);
    // A user started from the desktop sees no standard error: the box says why too.
    m_form.MessageBox(std::string(kConnectionCancelledMessage) + "\n" + EscapeControlCharacters(said));
}

MORVANE_HOT_PATH void RowSender::SendSerialRow(int row)
{
    EnsureSerialOpen();
    if (!m_state.m_bSerialOpen) {
        RecordRefusal(m_serialRoute, m_state.m_rows[row], kConnectionCancelledMessage, m_serialOpenFailure);
        return;
    }
    const SendPlan* plan = PlanRow(row, m_serialRoute);
    if (plan == nullptr || m_sender.Send(*m_serial, {plan, 1}, {AfterFailedCopy::GoOn, false}).Sent())
        return;
    IDeviceLink& link = *SerialLink();
    if (link.Lost())
        CloseLostSerialPort();  // says why, once
    else
        ReportOnStderr(link.Name() + ": " + link.Failure());
}

bool RowSender::OnSerialInput()
{
    IDeviceLink* link = SerialLink();
    if (link == nullptr || !m_state.m_bSerialOpen)
        return false;
    if (link->Poll())
        return true;
    if (link->Lost())
        CloseLostSerialPort();
    return false;
}

// The device has gone (an adapter pulled, the line hung up): its descriptor
// will never work again. The port is closed, which is said once, and the
// next send opens it afresh, as the first send did; a device plugged in
// again under the same name is found then.
void RowSender::CloseLostSerialPort()
{
    IDeviceLink& link = *SerialLink();
    const std::string note = link.Failure() + "; the port is closed and opens again at the next send";
    ReportOnStderr(link.Name() + ": " + note);
    if (m_traffic != nullptr) {
        const std::string device = link.Device();
        m_traffic->Record(TrafficReport{.time = std::chrono::system_clock::now(),
                                        .kind = TrafficKind::Failed,
                                        .route = m_serialRoute,
                                        .com = link.ComNumber(),
                                        .device = device,
                                        .note = note});
    }
    link.Close();
    m_state.m_bSerialOpen = 0;
}

void RowSender::CloseSerialPort()
{
    if (m_serial)
        m_sender.Close(m_serial->link);
    m_serial.reset();
    m_state.m_bSerialOpen = 0;
}

std::intptr_t RowSender::SerialReadyHandle() const
{
    const IDeviceLink* link = SerialLink();
    return link != nullptr && m_state.m_bSerialOpen ? link->ReadyHandle() : -1;
}
