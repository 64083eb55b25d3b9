#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/carried_command.h"
#include "protocol/command_route.h"
#include "transport/event_bytes.h"

// What happened on the wire, as the transport and the send buttons report
// it: one event per datagram or frame sent, per arrival, per refusal and per
// failure. Whoever watches (the traffic log) implements the observer.

enum class TrafficKind : std::uint8_t { Sent, Received, Refused, Failed };


// The other end: an IPv4 address and port, or a COM port and its device.
struct TrafficPeer {
    std::uint32_t address = 0;  // host byte order; 0 with port 0: none
    std::uint16_t port = 0;
    int com = 0;                // n of COMn, 0 for a datagram peer
    std::string device;
};

// This end of a datagram: the local address it left from or arrived at
// (host byte order, 0 where the system did not say) and the program's port.
struct TrafficLocal {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

struct TrafficEvent {
    std::chrono::system_clock::time_point time{};
    TrafficKind kind = TrafficKind::Sent;
    // The route the event went or came by (CommandRoute); none for a refusal
    // made before a route was chosen. A datagram that arrived on the
    // program's own port came by the gateway route (IsArrival).
    std::optional<CommandRoute> route{};
    TrafficPeer peer;
    TrafficLocal local;  // datagrams only
    // The bytes as they went or came: a datagram's payload, a serial frame's
    // characters, a refused row's text. The log may keep only the first of
    // them (see TrafficLogStore); length is always how many there were.
    EventBytes bytes;
    std::size_t length = 0;
    // What the bytes carried, read once where the event was made (see
    // CarriedCommand): what every reader of the log takes the command from.
    CarriedCommand command{};
    // Characters of a serial frame that went out, where fewer than all.
    std::size_t written = 0;
    // The reason of a refusal or failure, with a hint where one helps.
    std::string note;
};

// One event as it is reported: views of the reporter's own data, valid for
// the call only. Whoever keeps it copies what it needs, so a send pays for no
// copy of its bytes that nobody keeps.
struct TrafficReport {
    std::chrono::system_clock::time_point time{};
    TrafficKind kind = TrafficKind::Sent;
    std::optional<CommandRoute> route{};
    std::uint32_t address = 0;  // as in TrafficPeer
    std::uint16_t port = 0;
    int com = 0;
    std::string_view device{};
    TrafficLocal local{};
    std::span<const std::uint8_t> bytes{};
    CarriedCommand command{};  // as in TrafficEvent: CarriedBy, where the event is made
    std::size_t written = 0;
    std::string_view note{};
    // A failure the system reported after the datagram had gone (an ICMP
    // error: no device at the address, nothing on its port): the device
    // could not be reached. The log shows it as any failure.
    bool unreachable = false;
};

class ITrafficObserver {
public:
    virtual ~ITrafficObserver() = default;
    virtual void Record(const TrafficReport& report) = 0;
    // Datagrams for the program's port that the system dropped unread since
    // the endpoint opened (its receive buffer was full), where the system
    // counts them; said with each arrival.
    virtual void NoteArrivalsDroppedUnread(std::uint64_t total) { (void)total; }
    // Whether it is told of what is sent at all: one that only watches what
    // comes back (a run's evidence with no log) spares every send its report.
    virtual bool WantsSends() const { return true; }
};

// A datagram that arrived on the program's own port.
inline bool IsArrival(const TrafficEvent& event)
{
    return event.kind == TrafficKind::Received && event.route == CommandRoute::Gateway;
}

// What a unit on the wire carried, by the kind of event: what went, failed
// to go or came from a device is read by its route; a refusal's row text and
// a datagram that arrived on the program's port (a gateway's answer) carry no
// command.
inline CarriedCommand CarriedBy(TrafficKind kind, std::optional<CommandRoute> route, std::span<const std::uint8_t> bytes)
{
    if (kind == TrafficKind::Refused || !route || (kind == TrafficKind::Received && *route == CommandRoute::Gateway))
        return {};
    return ReadCarriedCommand(*route, bytes);
}

// A short text (a device's name, a note) into a kept event's string: an
// event kept before for the same port mostly holds the same name already,
// and then nothing is copied.
inline void KeepText(std::string& kept, std::string_view text)
{
    if (kept.size() == text.size() && std::equal(text.begin(), text.end(), kept.begin()))
        return;
    kept.assign(text);
}

// Everything of a reported event but its bytes, into an event kept before
// (its strings' room reused); length is the report's whole length.
inline void AssignAllButBytes(TrafficEvent& event, const TrafficReport& report)
{
    event.time = report.time;
    event.kind = report.kind;
    event.route = report.route;
    event.peer.address = report.address;
    event.peer.port = report.port;
    event.peer.com = report.com;
    KeepText(event.peer.device, report.device);
    event.local = report.local;
    event.length = report.bytes.size();
    event.command = report.command;
    event.written = report.written;
    KeepText(event.note, report.note);
}

// An event as reported, copied whole, for whoever keeps it.
inline TrafficEvent EventOf(const TrafficReport& report)
{
    TrafficEvent event;
    AssignAllButBytes(event, report);
    event.bytes.assign(report.bytes.begin(), report.bytes.end());
    return event;
}

inline std::span<const std::uint8_t> BytesOf(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
