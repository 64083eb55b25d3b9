#include <chrono>

#include "state/morvane_dlg.h"
#include "transport/codec.h"
#include "transport/diagnostic_text.h"
#include "protocol/frames.h"

namespace {

constexpr std::size_t kBaudRoom = 7;
constexpr std::size_t kSerialRowRoom = 63;
constexpr std::string_view kConnectionCancelled = "통신연결이 취소되었습니다.";

// "COM3 (/dev/ttyUSB0): no such device"
void ReportSerialFailure(const SerialPort& port)
{
    ReportOnStderr("COM" + std::to_string(port.number) + " (" + port.device + "): " + port.failure);
}

}  // namespace

void CMorvaneDlg::EnsureSerialOpen()
{
    if (m_state.m_bSerialOpen)
        return;
    const int baud = ReadDecimalInt(m_form.GetText(ControlId::SerialBaud, kBaudRoom));
    const int port = m_form.GetSelection(ControlId::SerialPortList);
    m_serialOpenFailure.clear();
    if (port < 0) {
        m_serialOpenFailure = "no port chosen in the list";
        ReportOnStderr("serial port: " + m_serialOpenFailure);
    } else if (OpenSerialPort(port + 1, *m_pSerial) == -1) {
        m_serialOpenFailure = m_pSerial->failure;
        ReportSerialFailure(*m_pSerial);
    } else if (SetSerialParams(*m_pSerial, baud) != 0 || SetSerialTimeouts(*m_pSerial) != 0) {
        m_serialOpenFailure = m_pSerial->failure;
        ReportSerialFailure(*m_pSerial);
        CloseSerialPort(*m_pSerial);
    } else {
        m_state.m_bSerialOpen = 1;
        return;
    }
    m_form.MessageBox(kConnectionCancelled);
}

void CMorvaneDlg::SendSerialFrame(ControlId row)
{
    const std::string rowText = m_form.GetText(row, kSerialRowRoom);
    const std::optional<SendPlan> plan = PlanRow(CommandRoute::Serial, rowText);
    if (!plan)
        return;
    const std::string_view frame(reinterpret_cast<const char*>(plan->wire.data()), plan->wire.size());
    if (!WriteSerialFrame(*m_pSerial, frame).complete) {
        if (m_pSerial->lost)
            CloseLostSerialPort();  // says why, once
        else
            ReportSerialFailure(*m_pSerial);
    }
}

bool CMorvaneDlg::OnSerialInput()
{
    if (!m_pSerial || !m_state.m_bSerialOpen)
        return false;
    if (ReadSerialInput(*m_pSerial))
        return true;
    if (m_pSerial->lost)
        CloseLostSerialPort();
    return false;
}

// The device has gone (an adapter pulled, the line hung up): its descriptor
// will never work again. The port is closed, which is said once, and the
// next send opens it afresh, as the first send did; a device plugged in
// again under the same name is found then.
void CMorvaneDlg::CloseLostSerialPort()
{
    const std::string note = m_pSerial->failure + "; the port is closed and opens again at the next send";
    ReportOnStderr("COM" + std::to_string(m_pSerial->number) + " (" + m_pSerial->device + "): " + note);
    if (m_pTraffic != nullptr)
        m_pTraffic->Record(TrafficReport{.time = std::chrono::system_clock::now(),
                                         .kind = TrafficKind::Failed,
                                         .route = TrafficRoute::Serial,
                                         .com = m_pSerial->number,
                                         .device = m_pSerial->device,
                                         .note = note});
    CloseSerialPort(*m_pSerial);
    m_state.m_bSerialOpen = 0;
}
