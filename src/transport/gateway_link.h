#pragma once

#include <string>

#include "transport/client_sock.h"
#include "transport/device_link.h"

// The way to one gateway: datagrams to its port 8000 from the program's
// endpoint, without routing. The endpoint is shared by every gateway link
// and outlives them; it reads arrivals for all of them.
class GatewayLink : public IDeviceLink {
public:
    // endpoint: the program's, nullptr when there is none to send from.
    GatewayLink(CClientSock* endpoint, in_addr address) : m_endpoint(endpoint), m_address(address) {}

    bool Open() override;
    bool IsOpen() const override { return m_endpoint != nullptr; }
    bool Send(CommandRoute route, std::span<const std::uint8_t> wire) override;
    // A gateway setting's two copies leave in one system call where there is one for it.
    int SendCopies(CommandRoute route, std::span<const std::uint8_t> wire, int copies) override;
    // Reads what waits at the endpoint, a few datagrams a call, for the observer.
    bool Poll() override;
    // A datagram endpoint never goes away.
    bool Lost() const override { return false; }
    void Close() override {}
    const std::string& Failure() const override { return m_failure; }
    std::string Name() const override;
    std::intptr_t ReadyHandle() const override;

private:
    CClientSock* m_endpoint;
    in_addr m_address;
    std::string m_failure;
};

// "192.168.0.8" of an address in network order.
std::string DottedAddress(in_addr address);
