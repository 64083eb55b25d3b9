#pragma once

#include <memory>
#include <string>

#include "transport/client_sock.h"
#include "transport/device_links.h"

// The system's own links: gateways through a datagram endpoint, serial
// ports through the system's serial devices.
class SystemLinks : public IDeviceLinks {
public:
    // Through an endpoint someone else holds and watches (the window's);
    // nullptr when there is none.
    explicit SystemLinks(CClientSock* endpoint) : m_endpoint(endpoint) {}
    // With an endpoint of its own on the program's port, bound when the first
    // gateway link opens and told to observer; what failed is then said by
    // every gateway link's Open.
    explicit SystemLinks(ITrafficObserver* observer) : m_observer(observer), m_ownsEndpoint(true) {}

    // A gateway's traffic is told by the endpoint to its own observer.
    std::unique_ptr<IDeviceLink> ToGateway(in_addr address, ITrafficObserver* observer) override;
    std::unique_ptr<IDeviceLink> ToSerialPort(const SerialPortName& port, int baud,
                                              ITrafficObserver* observer) override;
    std::unique_ptr<IDeviceLink> ToCanAdapter(const SerialPortName& port, int baud, CanBitRate rate,
                                              ITrafficObserver* observer) override;

    void WatchEndpoint(ITrafficObserver* watcher) override;

private:
    class OwnEndpointLink;
    // The own endpoint, bound at the first call: nullptr with the reason when it cannot be.
    CClientSock* OwnEndpoint();

    CClientSock* m_endpoint = nullptr;
    ITrafficObserver* m_observer = nullptr;
    bool m_ownsEndpoint = false;
    std::unique_ptr<CClientSock> m_own;
    std::string m_ownFailure;
};
