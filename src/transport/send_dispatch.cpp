#include <sys/socket.h>

#include "state/morvane_dlg.h"
#include "transport/codec.h"
#include "transport/frames.h"

namespace {

constexpr std::string_view kChooseRouteMessage = "연결방법을 선택해 주시기 바랍니다.";
constexpr std::string_view kBadAddressMessage = "IP 설정이 잘못되었습니다.";
constexpr std::string_view kValueFaultMessage = "fault";

// How much of a row and of the address text each route reads.
constexpr std::size_t kGatewayRowRoom = 63;
constexpr std::size_t kGatewayAddressRoom = 63;
constexpr std::size_t kRow1EnvelopeRoom = 48;
constexpr std::size_t kRowEnvelopeRoom = 33;
constexpr std::size_t kEnvelopeAddressRoom = 31;

constexpr std::uint8_t kAddressCommandCode = 0x01;
constexpr std::size_t kAddressCommandLength = 6;

}  // namespace

void CMorvaneDlg::SendDatagram(const std::vector<std::uint8_t>& payload, const std::string& address)
{
    m_pSocket->SendTo(payload.data(), payload.size(), CClientSock::kGatewayPort, address, MSG_DONTROUTE);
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

// A field device behind the gateway: the row's bytes in a CAN frame envelope.
void CMorvaneDlg::SendEnvelope(ControlId row, std::size_t rowRoom)
{
    const std::string rowText = m_form.GetText(row, rowRoom);
    if (RefuseUnreadableRow(rowText))
        return;
    SendDatagram(BuildCanEnvelope(ParseCommandRow(rowText)),
                 m_form.GetText(ControlId::TargetAddr, kEnvelopeAddressRoom));
}

void CMorvaneDlg::OnSendRow1()
{
    if (m_nLinkMode > 10) {
        m_form.MessageBox(kChooseRouteMessage);
        return;
    }
    if (m_nLinkMode == kLinkGateway && m_nProductKind == kProductGateway) {
        const std::string rowText = m_form.GetText(ControlId::CommandRow1, kGatewayRowRoom);
        const std::vector<std::uint8_t> bytes = ParseCommandRow(rowText);
        const std::string address = m_form.GetText(ControlId::TargetAddr, kGatewayAddressRoom);
        const bool isAddressCommand = bytes.size() >= 2 && bytes[1] == kAddressCommandCode;
        if (isAddressCommand) {
            // An address part outside 0..255 is written wider than a byte and
            // would reach the gateway as another address.
            if (bytes.size() < kAddressCommandLength || bytes[kAddressCommandLength - 1] == 0 ||
                !IsReadableRowText(rowText)) {
                m_form.MessageBox(kBadAddressMessage);
                return;
            }
            SendDatagram(bytes, address);
            return;
        }
        if (RefuseUnreadableRow(rowText))
            return;
        // Gateway settings go out twice, back to back.
        SendDatagram(bytes, address);
        SendDatagram(bytes, address);
    } else if (m_nLinkMode == kLinkGateway && m_nProductKind == kProductFieldDevice) {
        SendEnvelope(ControlId::CommandRow1, kRow1EnvelopeRoom);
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
        SendEnvelope(row, kRowEnvelopeRoom);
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
