#include <sys/socket.h>

#include "state/morvane_dlg.h"
#include "transport/codec.h"
#include "transport/diagnostic_text.h"
#include "transport/frames.h"

namespace {

constexpr std::string_view kChooseRouteMessage = "연결방법을 선택해 주시기 바랍니다.";
constexpr std::string_view kBadAddressMessage = "IP 설정이 잘못되었습니다.";
constexpr std::string_view kValueFaultMessage = "fault";

// The longest host name there can be; a longer address text is no address.
constexpr std::size_t kHostNameRoom = 253;
// The envelope's count is one byte; the raw route keeps the same bound.
constexpr std::size_t kDatagramCommandMaxBytes = 255;

constexpr std::uint8_t kAddressCommandCode = 0x01;
constexpr std::size_t kAddressCommandLength = 6;

}  // namespace

// A dotted address is converted and sent within the click; a host name is
// looked up once, away from the window's thread, and the datagram goes out
// (twice for a gateway setting, back to back) when the answer comes.
void CMorvaneDlg::SendDatagram(const std::vector<std::uint8_t>& payload, int copies, const std::string& address)
{
    if (const std::optional<in_addr> dotted = ParseDottedIPv4(address)) {
        for (int i = 0; i < copies; ++i)
            m_pSocket->SendTo(payload.data(), payload.size(), CClientSock::kGatewayPort, *dotted, MSG_DONTROUTE);
        return;
    }
    if (address.empty()) {
        ReportOnStderr("gateway address: empty, nothing sent");
        return;
    }
    m_lookups.Start(address, payload, copies);
}

void CMorvaneDlg::OnLookupsProgress()
{
    for (CHostLookups::Outcome& outcome : m_lookups.Collect()) {
        if (!outcome.address) {
            ReportOnStderr(outcome.name + ": " + outcome.failure + "; nothing sent");
            continue;
        }
        for (int i = 0; i < outcome.copies; ++i)
            m_pSocket->SendTo(outcome.payload.data(), outcome.payload.size(), CClientSock::kGatewayPort,
                              *outcome.address, MSG_DONTROUTE);
    }
}

// The gateway address as typed, whole: a cut name would name another host.
std::optional<std::string> CMorvaneDlg::ReadGatewayAddress()
{
    std::string address = m_form.GetText(ControlId::TargetAddr);
    if (address.size() <= kHostNameRoom)
        return address;
    m_form.MessageBox(kBadAddressMessage);
    return std::nullopt;
}

// A number wider than a byte, or a character outside ASCII, would be read
// back as other bytes and reach the device as a different command: refuse it
// and leave the row for the user to see.
bool CMorvaneDlg::RefuseUnreadableRow(const std::string& rowText)
{
    if (IsReadableRowText(rowText))
        return false;
    m_form.MessageBox(kValueFaultMessage);
    return true;
}

// A whole row for a datagram goes out only as it reads and only while a
// datagram command carries it; otherwise "fault", and nothing is sent.
bool CMorvaneDlg::RefuseDatagramRow(const std::string& rowText, const std::vector<std::uint8_t>& bytes)
{
    if (RefuseUnreadableRow(rowText))
        return true;
    if (bytes.size() <= kDatagramCommandMaxBytes)
        return false;
    m_form.MessageBox(kValueFaultMessage);
    return true;
}

// A field device behind the gateway: the row's bytes in a CAN frame envelope.
void CMorvaneDlg::SendEnvelope(ControlId row)
{
    const std::string rowText = m_form.GetText(row);
    const std::vector<std::uint8_t> bytes = ParseCommandRow(rowText);
    if (RefuseDatagramRow(rowText, bytes))
        return;
    if (const std::optional<std::string> address = ReadGatewayAddress())
        SendDatagram(BuildCanEnvelope(bytes), 1, *address);
}

void CMorvaneDlg::SendGatewayRow()
{
    const std::string rowText = m_form.GetText(ControlId::CommandRow1);
    const std::vector<std::uint8_t> bytes = ParseCommandRow(rowText);
    const bool isAddressCommand = bytes.size() >= 2 && bytes[1] == kAddressCommandCode;
    // An address part outside 0..255 is written wider than a byte and would
    // reach the gateway as another address.
    if (isAddressCommand && (bytes.size() < kAddressCommandLength || bytes[kAddressCommandLength - 1] == 0 ||
                             !IsReadableRowText(rowText))) {
        m_form.MessageBox(kBadAddressMessage);
        return;
    }
    if (RefuseDatagramRow(rowText, bytes))
        return;
    // Gateway settings go out twice, back to back; the address command once.
    if (const std::optional<std::string> address = ReadGatewayAddress())
        SendDatagram(bytes, isAddressCommand ? 1 : 2, *address);
}

void CMorvaneDlg::OnSendRow1()
{
    if (m_nLinkMode > 10) {
        m_form.MessageBox(kChooseRouteMessage);
        return;
    }
    if (m_nLinkMode == kLinkGateway && m_nProductKind == kProductGateway) {
        SendGatewayRow();
    } else if (m_nLinkMode == kLinkGateway && m_nProductKind == kProductFieldDevice) {
        SendEnvelope(ControlId::CommandRow1);
    } else if (m_nLinkMode == kLinkSerial && m_nProductKind == kProductFieldDevice) {
        // The configuration record lives in row 1, and a device on a serial
        // cable has no other way to receive it.
        SendFieldDeviceRow(ControlId::CommandRow1);
    }
}

void CMorvaneDlg::SendFieldDeviceRow(ControlId row)
{
    if (m_nLinkMode > 10) {
        m_form.MessageBox(kChooseRouteMessage);
        return;
    }
    if (m_nProductKind != kProductFieldDevice)
        return;
    if (m_nLinkMode == kLinkGateway) {
        SendEnvelope(row);
    } else if (m_nLinkMode == kLinkSerial) {
        EnsureSerialOpen();
        if (m_bSerialOpen)
            SendSerialFrame(row);
    }
}

void CMorvaneDlg::OnSendRow2() { SendFieldDeviceRow(ControlId::CommandRow2); }
void CMorvaneDlg::OnSendRow3() { SendFieldDeviceRow(ControlId::CommandRow3); }
void CMorvaneDlg::OnSendRow4() { SendFieldDeviceRow(ControlId::CommandRow4); }
void CMorvaneDlg::OnSendRow5() { SendFieldDeviceRow(ControlId::CommandRow5); }
void CMorvaneDlg::OnSendRow6() { SendFieldDeviceRow(ControlId::CommandRow6); }
void CMorvaneDlg::OnSendRow7() { SendFieldDeviceRow(ControlId::CommandRow7); }
void CMorvaneDlg::OnSendRow8() { SendFieldDeviceRow(ControlId::CommandRow8); }
