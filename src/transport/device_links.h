#pragma once

#include <memory>
#include <string>

#include "net_types.h"
#include "protocol/slcan.h"
#include "transport/device_link.h"

// A serial port as the user names it: COMn (the device the port settings
// give it), or a device path of its own.
struct SerialPortName {
    int com = 0;        // n of COMn, 0 when the path names the device
    std::string path;   // the device when com is 0
};

// Where senders get their links: the system's own (SystemLinks), or a
// stand-in that only records what would go on the wire.
class IDeviceLinks {
public:
    virtual ~IDeviceLinks() = default;
    // The way to a gateway at an address already converted or looked up;
    // observer: who is told of its traffic where the link is not an
    // endpoint's that tells its own (a stand-in's).
    virtual std::unique_ptr<IDeviceLink> ToGateway(in_addr address, ITrafficObserver* observer) = 0;
    // The way to a serial port at a speed (8E1); its traffic told to
    // observer, which may be another thread's.
    virtual std::unique_ptr<IDeviceLink> ToSerialPort(const SerialPortName& port, int baud,
                                                      ITrafficObserver* observer) = 0;
    // A second observer of what the gateways' endpoint reads (arrivals and
    // the system's errors), beside its own; nullptr for none. What a run
    // that watches for evidence needs where the endpoint is another's.
    virtual void WatchEndpoint(ITrafficObserver* watcher) { (void)watcher; }
    // The way to the field devices on a CAN bus through an adapter (slcan)
    // on a serial port at a speed (8N1), the bus at a bit rate.
    virtual std::unique_ptr<IDeviceLink> ToCanAdapter(const SerialPortName& port, int baud, CanBitRate rate,
                                                      ITrafficObserver* observer) = 0;
};
