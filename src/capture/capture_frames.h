#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "transport/traffic_observer.h"

// How an event of the traffic log looks to the tools engineers capture
// with: a datagram as the IPv4/UDP packet it was on the wire, a field
// device's command as the CAN frame that carries it (identifier 0x614).

// Whether the event put a datagram on the wire or took one from it.
bool IsDatagramOnTheWire(const TrafficEvent& event);

// The IPv4/UDP packet of a datagram event: both ends as recorded, the bytes
// the log kept; its lengths say the true length. The UDP checksum is 0 (not
// recorded), the IPv4 header's own is computed; identification 0, TTL 64,
// don't-fragment clear.
std::vector<std::uint8_t> Ipv4UdpPacket(const TrafficEvent& event);
// The true length of that packet on the wire: headers and every byte.
std::size_t Ipv4UdpLength(const TrafficEvent& event);

// The field device's command an event put on a CAN bus, whole: a CAN
// envelope sent through the gateway (when the log kept all of it), a serial
// frame sent or received as one. Nothing for anything else, and nothing for
// an envelope of more than 8 bytes, which no classic CAN frame carries.
std::optional<std::vector<std::uint8_t>> CanCommandOf(const TrafficEvent& event);

// struct can_frame as Linux writes it and LINKTYPE_CAN_SOCKETCAN reads it:
// the identifier (most significant byte first), the count, three bytes of
// none, eight bytes of data with the unused ones zero.
inline constexpr std::size_t kSocketCanFrameBytes = 16;
std::array<std::uint8_t, kSocketCanFrameBytes> SocketCanFrame(std::uint32_t identifier,
                                                             const std::vector<std::uint8_t>& data);

// The name of the CAN interface an event's command travels on, one word
// (no white space, as candump logs need): the serial port ("COM3", or the
// device path a command-line run named) or, for an envelope, the bus behind
// the gateway ("192.168.0.8-can").
std::string CanInterfaceName(const TrafficEvent& event);

// An address as dotted text.
std::string DottedAddress(std::uint32_t address);

// What the log says of the event, in one line: kind, route, meaning, the
// reason of a refusal or failure, and a cut where the log kept fewer bytes.
std::string CaptureComment(const TrafficEvent& event);

// Microseconds since 1970 of the event's time.
std::int64_t MicrosOf(const TrafficEvent& event);
