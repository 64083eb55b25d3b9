#pragma once

#include <string>

#include "transport/device_links.h"
#include "transport/serial_port.h"

// The way to a directly wired device: its serial port, held exclusively
// while open, at a speed, 8 data bits, even parity, one stop bit; each frame
// written within its bound (see WriteSerialFrame).
class SerialPortLink : public IDeviceLink {
public:
    SerialPortLink(const SerialPortName& port, int baud, ITrafficObserver* observer);
    ~SerialPortLink() override;
    SerialPortLink(const SerialPortLink&) = delete;
    SerialPortLink& operator=(const SerialPortLink&) = delete;

    bool Open() override;
    bool IsOpen() const override { return m_port.hPort != kNoSerialHandle; }
    bool Send(CommandRoute route, std::span<const std::uint8_t> wire) override;
    bool Poll() override;
    bool Lost() const override { return m_port.lost; }
    void Close() override { CloseSerialPort(m_port); }
    const std::string& Failure() const override { return m_port.failure; }
    // "COM3 (/dev/ttyUSB0)", or the device path it was named by.
    std::string Name() const override;
    std::intptr_t ReadyHandle() const override { return static_cast<std::intptr_t>(m_port.hPort); }
    int ComNumber() const override { return m_port.number; }
    std::string Device() const override { return m_port.device; }

protected:
    SerialPort m_port;
    int m_baud;
};
