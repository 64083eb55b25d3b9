#pragma once

#include <optional>
#include <span>
#include <string>

#include "commandset/set_plan.h"
#include "commandset/target.h"
#include "transport/device_links.h"
#include "transport/traffic_observer.h"

// What became of one device.
struct DeviceResult {
    bool sent = false;
    std::string reason;  // why not, when not sent
};

// Sends a device's commands through the links every sender uses: each
// datagram to the gateway's port 8000 from the program's endpoint; each
// frame on the serial port at the given rate, 8E1, within the window's write
// bound. A device's commands stop at its first failure; every datagram and
// frame, sent or failed, is told to the observer.
class CSetSender {
public:
    CSetSender(IDeviceLinks& links, ITrafficObserver* observer, int serialBaud)
        : m_links(links), m_observer(observer), m_serialBaud(serialBaud)
    {
    }

    DeviceResult SendDatagrams(const Target& target, in_addr gateway, std::span<const WireCommand> commands);
    // Opens the target's port, sends, and closes it again.
    DeviceResult SendSerial(const Target& target, std::span<const WireCommand> commands);
    // Opens the adapter's port and bus at the bit rate given (else the one
    // the port settings mark its COM port with), sends each command as a
    // frame, and closes the bus and the port again.
    DeviceResult SendCan(const Target& target, std::span<const WireCommand> commands);
    // The CAN bus's bit rate for adapter targets; none: the port settings'.
    void SetCanRate(std::optional<CanBitRate> rate) { m_canRate = rate; }
    // A failure before anything could go out (a name not found, a value
    // refused), told to the observer as the window tells its own.
    void RecordFailure(const Target& target, std::string_view note);

private:
    // The commands one after another on an open link.
    static DeviceResult SendOn(IDeviceLink& link, const std::string& name, std::span<const WireCommand> commands);
    // A serial port's link opened, the commands sent and the link closed.
    DeviceResult SendOnPort(const Target& target, IDeviceLink& link, std::span<const WireCommand> commands);

    IDeviceLinks& m_links;
    ITrafficObserver* m_observer;
    int m_serialBaud;
    std::optional<CanBitRate> m_canRate;
};
