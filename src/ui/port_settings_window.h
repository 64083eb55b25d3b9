#pragma once

#include <QWidget>

#include <array>

#include "transport/posix/port_mapping.h"
#include "transport/posix/serial_devices.h"

class QComboBox;
class QLabel;

// "포트 설정": for each COM number of the port list, the serial device it
// opens, chosen from the devices present (with maker, product, serial number
// and whether this user may open them) or typed as a path, and whether it is
// a CAN adapter (slcan) and at which bit rate of the bus: the field device's
// direct route on such a port sends CAN frames. No rate, no adapter: a wrong
// rate disturbs every device on the bus. The stable /dev/serial/by-id name is
// stored where a device has one. Saving writes the user's settings file and
// the choice holds from the next port opened on.
class PortSettingsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPorts = 12;

    PortSettingsWindow(SerialDeviceFinder findDevices, std::string settingsPath, QWidget* parent = nullptr);

    // Lists the devices present again, keeping what each row shows.
    void Rescan();
    // Stores what the rows show; false with a message box saying why.
    bool Save();

    QComboBox* Row(int port) { return m_rows[static_cast<std::size_t>(port - 1)]; }
    // The port's choice of "직렬 장치" or a CAN adapter's bit rate.
    QComboBox* AdapterRow(int port) { return m_adapterRows[static_cast<std::size_t>(port - 1)]; }
    const std::vector<SerialDeviceInfo>& Devices() const { return m_devices; }

private:
    void Fill(QComboBox* row, const QString& keep);
    static QString Describe(const SerialDeviceInfo& device);

    SerialDeviceFinder m_findDevices;
    std::string m_settingsPath;
    std::vector<SerialDeviceInfo> m_devices;
    std::array<QComboBox*, kPorts> m_rows{};
    std::array<QComboBox*, kPorts> m_adapterRows{};
};
