/*
 * Hands out links that record what is sent instead of sending it. All links from one LinkStandIn
 * write to its single list of units, under its mutex, so units sent over different links stay in
 * the order they were handed over. Each link is known by a name built from its address or port,
 * and that name decides whether it can be reached and labels its units and reports.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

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

    // Returns a copy made under the lock, so the caller can go through it while another thread
    // goes on sending.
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
    // Matched against the full link name: a plain port is "COM3", while a CAN adapter on that port
    // is "slcan:COM3@" followed by the bit rate's name.
    std::set<std::string> unreachable;

    std::unique_ptr<IDeviceLink> ToGateway(in_addr address) override
    {
        return std::make_unique<Link>(*this, DottedAddress(address), nullptr);
    }
    std::unique_ptr<IDeviceLink> ToSerialPort(const SerialPortName& port, int, ITrafficObserver* observer) override
    {
        // A port number of 0 means the port is known by its path, which then serves as the name.
        return std::make_unique<Link>(*this, port.com != 0 ? "COM" + std::to_string(port.com) : port.path, observer);
    }
    std::unique_ptr<IDeviceLink> ToCanAdapter(const SerialPortName& port, int, CanBitRate rate,
                                              ITrafficObserver* observer) override
    {
        return std::make_unique<Link>(
            *this, "slcan:" + (port.com != 0 ? "COM" + std::to_string(port.com) : port.path) + "@" +
                       std::string(CanBitRateName(rate)),
            observer);
    }

private:
    // Holds a reference to the LinkStandIn that made it, which must therefore outlive it.
    class Link : public IDeviceLink {
    public:
        Link(LinkStandIn& links, std::string name, ITrafficObserver* observer)
            : m_links(links), m_name(std::move(name)), m_observer(observer)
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
            // Checked again on each send, so a name added after Open makes the next send fail, as
            // when a device drops out midway.
            if (m_links.unreachable.contains(m_name)) {
                m_failure = "unreachable";
                return false;
            }
            {
                // The lock covers only the append and is released before the observer is told, so
                // an observer may call Sent() without blocking on a mutex its own thread holds.
                const std::lock_guard lock(m_links.m_mutex);
                m_links.m_sent.push_back({m_name, route, {wire.begin(), wire.end()}});
            }
            // Gateway links are made without an observer, so their units are recorded but not
            // reported.
            if (m_observer != nullptr)
                m_observer->Record(TrafficReport{.kind = TrafficKind::Sent, .route = route, .device = m_name, .bytes = wire});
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
        bool m_open = false;
        std::string m_failure;
    };

    mutable std::mutex m_mutex;
    std::vector<Unit> m_sent;
};
