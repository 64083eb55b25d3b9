#include "transport/system_links.h"

#include "transport/gateway_link.h"
#include "transport/serial_link.h"
#include "transport/slcan_link.h"

// A gateway link whose Open binds the links' own endpoint first.
class SystemLinks::OwnEndpointLink : public GatewayLink {
public:
    OwnEndpointLink(SystemLinks& links, in_addr address) : GatewayLink(links.OwnEndpoint(), address), m_links(links) {}

    bool Open() override
    {
        if (GatewayLink::Open())
            return true;
        m_failure = m_links.m_ownFailure;
        return false;
    }
    const std::string& Failure() const override { return m_failure.empty() ? GatewayLink::Failure() : m_failure; }

private:
    SystemLinks& m_links;
    std::string m_failure;
};

CClientSock* SystemLinks::OwnEndpoint()
{
    if (m_own || !m_ownFailure.empty())
        return m_own.get();
#ifdef _WIN32
    if (!SocketLibraryStartup()) {
        m_ownFailure = "Windows Sockets could not be started";
        return nullptr;
    }
#endif
    auto endpoint = std::make_unique<CClientSock>();
    endpoint->SetObserver(m_observer);
    // What arrives is read: the devices' answers are a run's evidence of delivery.
    if (!endpoint->Create(CClientSock::kLocalPort, CClientSock::Arrivals::Read)) {
        m_ownFailure = BindFailureReason(endpoint->LastError(), CClientSock::kLocalPort);
        return nullptr;
    }
    m_own = std::move(endpoint);
    return m_own.get();
}

void SystemLinks::WatchEndpoint(ITrafficObserver* watcher)
{
    if (CClientSock* endpoint = m_ownsEndpoint ? OwnEndpoint() : m_endpoint)
        endpoint->SetWatcher(watcher);
}

std::unique_ptr<IDeviceLink> SystemLinks::ToGateway(in_addr address, ITrafficObserver*)
{
    if (m_ownsEndpoint)
        return std::make_unique<OwnEndpointLink>(*this, address);
    return std::make_unique<GatewayLink>(m_endpoint, address);
}

std::unique_ptr<IDeviceLink> SystemLinks::ToSerialPort(const SerialPortName& port, int baud,
                                                        ITrafficObserver* observer)
{
    return std::make_unique<SerialPortLink>(port, baud, observer);
}

std::unique_ptr<IDeviceLink> SystemLinks::ToCanAdapter(const SerialPortName& port, int baud, CanBitRate rate,
                                                        ITrafficObserver* observer)
{
    return std::make_unique<SlcanLink>(port, baud, rate, observer);
}
