#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "net_api.h"
#include "transport/device_links.h"
#include "transport/gateway_link.h"

// Links that put nothing on a wire: each unit a sender hands over is kept,
// with where it was going and on which route, and told to the sender's
// observer as sent. A link to a name in `unreachable` fails as a real one
// would. Safe to use from the set runner's serial thread.
class LinkStandIn : public IDeviceLinks {
public:
    // Equality covers destination, route and bytes, so a test can compare a whole expected list
    // with what was sent.
    struct Unit {
        std::string to;  // "192.168.0.8", "COM3"
        CommandRoute route;
        std::vector<std::uint8_t> bytes;
        friend bool operator==(const Unit&, const Unit&) = default;
    };

    std::vector<Unit> Sent() const
    {
        const std::lock_guard lock(m_mutex);
        return m_sent;
    }
    void Forget()
    {
        const std::lock_guard lock(m_mutex);
        m_sent.clear();
    }
    // The devices the links lead to, by the link's name: each answers what
    // it is sent (a datagram back, its bytes, a frame heard on the bus)
    // unless it is silent; an unreachable one cannot be opened, and one the
    // system finds no device for takes the send and is then said unreachable.
    std::set<std::string> unreachable;
    std::set<std::string> silent;
    std::set<std::string> noDevice;

    std::unique_ptr<IDeviceLink> ToGateway(in_addr address, ITrafficObserver* observer) override
    {
        return std::make_unique<Link>(*this, DottedAddress(address), observer, Peer{ntohl(address.s_addr), 0, {}});
    }
    std::unique_ptr<IDeviceLink> ToSerialPort(const SerialPortName& port, int, ITrafficObserver* observer) override
    {
        return std::make_unique<Link>(*this, port.com != 0 ? "COM" + std::to_string(port.com) : port.path, observer,
                                      Peer{0, port.com, port.path});
    }
    std::unique_ptr<IDeviceLink> ToCanAdapter(const SerialPortName& port, int, CanBitRate rate,
                                              ITrafficObserver* observer) override
    {
        return std::make_unique<Link>(
            *this, "slcan:" + (port.com != 0 ? "COM" + std::to_string(port.com) : port.path) + "@" +
                       std::string(CanBitRateName(rate)),
            observer, Peer{0, port.com, port.path});
    }

private:
    struct Peer {
        std::uint32_t address;  // a gateway's, host order
        int com;
        std::string path;
    };
    class Link : public IDeviceLink {
    public:
        Link(LinkStandIn& links, std::string name, ITrafficObserver* observer, Peer peer)
            : m_links(links), m_name(std::move(name)), m_observer(observer), m_peer(std::move(peer))
        {
        }
        bool Open() override
        {
            m_open = !m_links.unreachable.contains(m_name);
            if (!m_open)
                m_failure = "unreachable";
            return m_open;
        }
        bool IsOpen() const override { return m_open; }
        bool Send(CommandRoute route, std::span<const std::uint8_t> wire) override
        {
            if (m_links.unreachable.contains(m_name)) {
                m_failure = "unreachable";
                return false;
            }
            {
                const std::lock_guard lock(m_links.m_mutex);
                m_links.m_sent.push_back({m_name, route, {wire.begin(), wire.end()}});
            }
            if (m_observer == nullptr)
                return true;
            m_observer->Record(TrafficReport{.kind = TrafficKind::Sent, .route = route, .device = m_name, .bytes = wire});
            // What the device does with it: the same back, nothing, or the system's word that nobody is there.
            const bool datagram = route == CommandRoute::Gateway || route == CommandRoute::Envelope;
            if (m_links.noDevice.contains(m_name)) {
                m_observer->Record(TrafficReport{.kind = TrafficKind::Failed,
                                                 .route = datagram ? CommandRoute::Gateway : route,
                                                 .address = m_peer.address,
                                                 .port = datagram ? std::uint16_t{8000} : std::uint16_t{0},
                                                 .com = m_peer.com,
                                                 .device = m_peer.path,
                                                 .note = "could not be reached: Connection refused",
                                                 .unreachable = true});
            } else if (!m_links.silent.contains(m_name)) {
                m_observer->Record(TrafficReport{.kind = TrafficKind::Received,
                                                 .route = datagram ? CommandRoute::Gateway : route,
                                                 .address = datagram ? m_peer.address : 0,
                                                 .port = datagram ? std::uint16_t{8000} : std::uint16_t{0},
                                                 .com = m_peer.com,
                                                 .device = m_peer.path,
                                                 .bytes = wire});
            }
            return true;
        }
        bool Poll() override { return true; }
        bool Lost() const override { return false; }
        void Close() override { m_open = false; }
        const std::string& Failure() const override { return m_failure; }
        std::string Name() const override { return m_name; }
        std::string Device() const override { return m_name; }

    private:
        LinkStandIn& m_links;
        std::string m_name;
        ITrafficObserver* m_observer;
        Peer m_peer;
        bool m_open = false;
        std::string m_failure;
    };

    mutable std::mutex m_mutex;
    std::vector<Unit> m_sent;
};
