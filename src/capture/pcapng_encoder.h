#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "capture/traffic_encoder.h"

// The traffic log as a pcapng capture. Every datagram sent or received is
// the IPv4/UDP packet it was, on one interface ("udp"); every field-device
// command that went on a CAN bus (an envelope through a gateway, a serial
// frame) is also a CAN frame on an interface of its own named for its port
// or gateway. Each packet's comment is the log's line for it (meaning,
// reason, cut); the direction is marked. An event that put nothing on the
// wire (a refusal, a failure) is a journal entry of its own with that line.
class CPcapngEncoder : public CTrafficEncoder {
public:
    void Begin(std::string& out) override;
    void Add(const TrafficEvent& event, std::string& out) override;

private:
    // The interface's number, described first in `out` when it is new.
    std::uint32_t Interface(std::string& out, std::uint16_t linkType, const std::string& name,
                            const std::string& description);

    std::map<std::string, std::uint32_t> m_interfaces;
};
