/*
 * Wraps one SerialPort record as a device link. The constructor only fills in the record; Open
 * then opens the device and sets it up, after which Send and Poll work on the same record. The
 * destructor closes whatever is still open.
 */
#include "transport/serial_link.h"

#include "base/hot_path.h"

SerialPortLink::SerialPortLink(const SerialPortName& port, int baud, ITrafficObserver* observer) : m_baud(baud)
{
    m_port.number = port.com;
    m_port.device = port.com != 0 ? SerialDeviceName(port.com) : port.path;
    m_port.observer = observer;
}

SerialPortLink::~SerialPortLink() { CloseSerialPort(m_port); }

bool SerialPortLink::Open()
{
    if (IsOpen())
        return true;
    if (OpenSerialDevice(m_port) != 0)
        return false;
    // A port that opened but refused its settings is closed again, so IsOpen never stays true for
    // a half-configured line. The reason is copied first and put back, so that Failure() still
    // tells it whatever the close does to the record.
    if (SetSerialParams(m_port, m_baud) != 0 || SetSerialTimeouts(m_port) != 0) {
        const std::string failure = m_port.failure;
        CloseSerialPort(m_port);
        m_port.failure = failure;
        return false;
    }
    return true;
}

MORVANE_HOT_PATH bool SerialPortLink::Send(CommandRoute route, std::span<const std::uint8_t> wire)
{
    (void)route;  // a serial port carries one route
    const std::string_view frame(reinterpret_cast<const char*>(wire.data()), wire.size());
    return WriteSerialFrame(m_port, frame).complete;
}

bool SerialPortLink::Poll() { return ReadSerialInput(m_port); }

std::string SerialPortLink::Name() const
{
    return m_port.number != 0 ? "COM" + std::to_string(m_port.number) + " (" + m_port.device + ")" : m_port.device;
}
