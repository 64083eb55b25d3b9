#include "transport/system_links.h"

#include "transport/gateway_link.h"
#include "transport/serial_link.h"
#include "transport/slcan_link.h"

// A gateway link whose Open binds the links' own endpoint first.
class CSystemLinks::OwnEndpointLink : public CGatewayLink {
public:
    OwnEndpointLink(CSystemLinks& links, in_addr address) : CGatewayLink(links.OwnEndpoint(), address), m_links(links) {}

    bool Open() override
    {
        if (CGatewayLink::Open())
            return true;
        m_failure = m_links.m_ownFailure;
        return false;
    }
    const std::string& Failure() const override { return m_failure.empty() ? CGatewayLink::Failure() : m_failure; }

private:
    CSystemLinks& m_links;
    std::string m_failure;
};

CClientSock* CSystemLinks::OwnEndpoint()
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

void CSystemLinks::WatchEndpoint(ITrafficObserver* watcher)
{
    if (CClientSock* endpoint = m_ownsEndpoint ? OwnEndpoint() : m_endpoint)
        endpoint->SetWatcher(watcher);
}

std::unique_ptr<IDeviceLink> CSystemLinks::ToGateway(in_addr address, ITrafficObserver*)
{
    if (m_ownsEndpoint)
        return std::make_unique<OwnEndpointLink>(*this, address);
    return std::make_unique<CGatewayLink>(m_endpoint, address);
}

std::unique_ptr<IDeviceLink> CSystemLinks::ToSerialPort(const SerialPortName& port, int baud,
                                                        ITrafficObserver* observer)
{
    return std::make_unique<CSerialLink>(port, baud, observer);
}

std::unique_ptr<IDeviceLink> CSystemLinks::ToCanAdapter(const SerialPortName& port, int baud, CanBitRate rate,
                                                        ITrafficObserver* observer)
{
    return std::make_unique<CSlcanLink>(port, baud, rate, observer);
}
