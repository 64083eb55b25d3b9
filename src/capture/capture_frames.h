#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "transport/traffic_observer.h"

// How an event of the traffic log looks to the tools engineers capture
// with: a datagram as the IPv4/UDP packet it was on the wire, a field
// device's command as the CAN frame that carries it (identifier 0x614).

// Whether the event put a datagram on the wire or took one from it.
bool IsDatagramOnTheWire(const TrafficEvent& event);

// The IPv4 and UDP headers of a datagram event's packet: both ends as
// recorded; the lengths say the true length. The UDP checksum is 0 (not
// recorded), the IPv4 header's own is computed; identification 0, TTL 64,
// don't-fragment clear. The payload is the bytes the log kept.
inline constexpr std::size_t kIpv4UdpHeaderBytes = 28;
std::array<char, kIpv4UdpHeaderBytes> Ipv4UdpHeaders(const TrafficEvent& event);
// The true length of that packet on the wire: headers and every byte.
std::size_t Ipv4UdpLength(const TrafficEvent& event);

// The field device's command an event put on a CAN bus, as the event
// carries it (see CarriedCommand): a CAN envelope sent to a gateway, a serial
// frame or an adapter's frame line sent or received, kept whole by the log.
// False for anything else, and for an envelope of more than 8 bytes, which
// no classic CAN frame carries. (No optional: a whole log is read through
// this, and an optional's return through memory costs more than the reading.)
bool FieldDeviceCommandOnBus(const TrafficEvent& event, std::span<const std::uint8_t>& command);
// The same command as a copy of its bytes.
struct CanCommand {
    std::array<std::uint8_t, 8> data{};
    std::size_t count = 0;
    std::span<const std::uint8_t> Bytes() const { return {data.data(), count}; }
};
std::optional<CanCommand> CanCommandOf(const TrafficEvent& event);
// The bytes as candump spells them, upper-case hex digits, written at `to`;
// where they end.
char* PutCanCommandDigits(std::span<const std::uint8_t> bytes, char* to);

// struct can_frame as Linux writes it and LINKTYPE_CAN_SOCKETCAN reads it:
// the identifier (most significant byte first), the count, three bytes of
// none, eight bytes of data with the unused ones zero.
inline constexpr std::size_t kSocketCanFrameBytes = 16;
std::array<std::uint8_t, kSocketCanFrameBytes> SocketCanFrame(std::uint32_t identifier, const CanCommand& command);

// The name of the CAN interface an event's command travels on, one word
// (no white space, as candump logs need): the serial port ("COM3", or the
// device path a command-line run named) or, for an envelope, the bus behind
// the gateway ("192.168.0.8-can").
std::string CanInterfaceName(const TrafficEvent& event);

// The same, each name made once: a capture of a whole log names the same
// few ports and gateways again and again.
class CanInterfaceNames {
public:
    const std::string& For(const TrafficEvent& event);

private:
    std::unordered_map<std::uint32_t, std::string> m_buses;  // by gateway address
    std::map<std::pair<int, std::string>, std::string> m_ports;  // by COM number and device
    // The last bus's and the last port's names, asked again at once most times.
    const std::string* m_lastBus = nullptr;
    std::uint32_t m_lastAddress = 0;
    const std::string* m_lastPort = nullptr;
    int m_lastCom = 0;
    std::string m_lastDevice;
};

// An address as dotted text.
std::string DottedAddress(std::uint32_t address);

// Numbers as text, appended, without the cost of a formatted print: a
// capture of a whole log writes hundreds of thousands of them.
void AppendDecimal(std::string& out, std::uint64_t value);

// What the log says of the event, in one line: kind, route, meaning, the
// reason of a refusal or failure, and a cut where the log kept fewer bytes.
std::string CaptureComment(const TrafficEvent& event);

// Microseconds since 1970 of the event's time.
inline std::int64_t MicrosOf(const TrafficEvent& event)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(event.time.time_since_epoch()).count();
}
