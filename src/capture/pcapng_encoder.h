#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "capture/capture_frames.h"
#include "capture/traffic_encoder.h"

// The traffic log as a pcapng capture. Every datagram sent or received is
// the IPv4/UDP packet it was, on one interface ("udp"); every field-device
// command that went on a CAN bus (an envelope through a gateway, a serial
// frame) is also a CAN frame on an interface of its own named for its port
// or gateway. Each packet's comment is the log's line for it (meaning,
// reason, cut); the direction is marked. An event that put nothing on the
// wire (a refusal, a failure) is a journal entry of its own with that line.
class PcapngEncoder : public TrafficEncoder {
public:
    void Begin(std::string& out) override;
    void Add(const TrafficEvent& event, std::string& out) override;

private:
    // The interface's number, described first in `out` when it is new.
    std::uint32_t Interface(std::string& out, std::uint16_t linkType, const std::string& name,
                            const std::string& description);

    // The event's comment: the log's line for it, made once per distinct
    // line (a session sends the same commands to the same devices over and
    // over; the line is most of what a capture writes).
    const std::string& Comment(const TrafficEvent& event);

    std::unordered_map<std::string, std::uint32_t> m_interfaces;  // by name
    std::optional<std::uint32_t> m_udp;  // the datagrams' interface, once described
    // Lines made, by their events' hash: a look-up is one hash and one
    // compare, no key to build. Two events of one hash: the second's line is
    // made each time.
    struct KnownComment {
        TrafficEvent event;  // what the line was made of (an arrival: without its bytes)
        std::size_t kept = 0;  // how many bytes the event kept
        std::string comment;
    };
    std::unordered_map<std::uint64_t, KnownComment> m_comments;
    std::string m_unremembered;
    CanInterfaceNames m_names;
};
