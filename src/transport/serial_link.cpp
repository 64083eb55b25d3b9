#include "state/morvane_dlg.h"
#include "transport/codec.h"
#include "transport/frames.h"

namespace {

constexpr std::size_t kBaudRoom = 7;
constexpr std::size_t kSerialRowRoom = 63;
constexpr std::string_view kConnectionCancelled = "통신연결이 취소되었습니다.";

}  // namespace

void CMorvaneDlg::EnsureSerialOpen()
{
    if (m_bSerialOpen)
        return;
    const int baud = ReadDecimalInt(m_form.GetText(ControlId::SerialBaud, kBaudRoom));
    const int port = m_form.GetSelection(ControlId::SerialPortList);
    if (port >= 0 && OpenSerialPort(port + 1, *m_pSerial) != -1) {
        if (SetSerialParams(*m_pSerial, baud) == 0 && SetSerialTimeouts(*m_pSerial) == 0) {
            m_bSerialOpen = 1;
            return;
        }
        CloseSerialPort(*m_pSerial);
    }
    m_form.MessageBox(kConnectionCancelled);
}

int CMorvaneDlg::SendSerialFrame(ControlId row)
{
    const std::string rowText = m_form.GetText(row, kSerialRowRoom);
    if (!RefuseUnreadableRow(rowText))
        WriteSerialFrame(*m_pSerial, BuildSerialFrame(ParseCommandRow(rowText)));
    return 0;
}
