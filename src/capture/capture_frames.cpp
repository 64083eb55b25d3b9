#include "capture/capture_frames.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>

#include "base/hot_path.h"
#include "log/traffic_format.h"
#include "protocol/command_route.h"
#include "protocol/frames.h"
#include "protocol/slcan.h"
#include "protocol/tavik_protocol.h"
#include "base/codec.h"

namespace {

constexpr std::size_t kIpv4HeaderBytes = 20;
constexpr std::size_t kUdpHeaderBytes = 8;
constexpr std::uint8_t kUdpProtocol = 17;

void Put16(char* at, std::uint32_t v)
{
    at[0] = static_cast<char>((v >> 8) & 0xFF);
    at[1] = static_cast<char>(v & 0xFF);
}

void Put32(char* at, std::uint32_t v)
{
    Put16(at, v >> 16);
    Put16(at + 2, v & 0xFFFF);
}

// The IPv4 header checksum, summed from the header's 16-bit words as
// values (the fields not named are zero) rather than read back from bytes.
std::uint16_t HeaderChecksum(std::uint32_t totalLength, std::uint32_t source, std::uint32_t destination)
{
    // 0x4500 is the version, header length and service word, and 64 << 8 | 17 the TTL and protocol
    // word. They must match what Ipv4UdpHeaders writes at offsets 0, 8 and 9, or the checksum is
    // wrong.
    std::uint32_t sum = 0x4500 + totalLength + (64u << 8 | kUdpProtocol) + (source >> 16) + (source & 0xFFFF) +
                        (destination >> 16) + (destination & 0xFFFF);
    // Carries out of the low 16 bits are added back in, as ones' complement addition asks: 0x2FFFE
    // becomes 0xFFFE + 2 = 0x10000, which still exceeds 16 bits, and a second turn gives 1.
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

}  // namespace

bool IsDatagramOnTheWire(const TrafficEvent& event)
{
    // An event with no route, or with peer address 0, is no packet whatever its kind.
    const bool datagramRoute = event.route && IsDatagramRoute(*event.route);
    return datagramRoute && (event.kind == TrafficKind::Sent || event.kind == TrafficKind::Received) &&
           event.peer.address != 0;
}

// Uses event.length, the true size, not bytes.size(), which is smaller where the log kept only
// part of the payload.
std::size_t Ipv4UdpLength(const TrafficEvent& event) { return kIpv4HeaderBytes + kUdpHeaderBytes + event.length; }

std::array<char, kIpv4UdpHeaderBytes> Ipv4UdpHeaders(const TrafficEvent& event)
{
    const bool sent = event.kind == TrafficKind::Sent;
    // The log records our end and the other end; which of them is the source depends on the
    // direction. The addresses and ports must be swapped together.
    const std::uint32_t source = sent ? event.local.address : event.peer.address;
    const std::uint32_t destination = sent ? event.peer.address : event.local.address;
    const std::uint16_t sourcePort = sent ? event.local.port : event.peer.port;
    const std::uint16_t destinationPort = sent ? event.peer.port : event.local.port;

    std::array<char, kIpv4UdpHeaderBytes> headers{};
    char* header = headers.data();
    // The total length field has 16 bits. The checksum below is given this same masked value, so
    // the two agree.
    const auto totalLength = static_cast<std::uint32_t>(Ipv4UdpLength(event) & 0xFFFF);
    header[0] = 0x45;  // version 4, five words of header
    Put16(header + 2, totalLength);
    header[8] = 64;
    header[9] = static_cast<char>(kUdpProtocol);
    Put32(header + 12, source);
    Put32(header + 16, destination);
    Put16(header + 10, HeaderChecksum(totalLength, source, destination));
    Put16(header + 20, sourcePort);
    Put16(header + 22, destinationPort);
    Put16(header + 24, static_cast<std::uint32_t>(kUdpHeaderBytes + event.length));
    return headers;
}


MORVANE_HOT_PATH bool FieldDeviceCommandOnBus(const TrafficEvent& event, std::span<const std::uint8_t>& command)
{
    const CarriedCommand& carried = event.command;
    if (carried.kind != CarriedCommand::Kind::FieldDevice || !carried.IsClassicFrame() ||
        event.bytes.size() < event.length || !event.route)
        return false;
    // The gateway's envelope puts the command on its bus once it is sent to a gateway;
    // a serial line's frame, or an adapter's, is on the bus either way.
    const bool onBus = *event.route == CommandRoute::Envelope
                           ? event.kind == TrafficKind::Sent && event.peer.address != 0
                           : IsSerialLineRoute(*event.route) &&
                                 (event.kind == TrafficKind::Sent || event.kind == TrafficKind::Received);
    if (!onBus)
        return false;
    command = carried.Data(event.bytes);
    return true;
}

std::optional<CanCommand> CanCommandOf(const TrafficEvent& event)
{
    std::span<const std::uint8_t> bytes;
    if (!FieldDeviceCommandOnBus(event, bytes))
        return std::nullopt;
    CanCommand command;
    std::copy(bytes.begin(), bytes.end(), command.data.begin());
    command.count = bytes.size();
    return command;
}

namespace {

// "00" to "FF", a byte's two digits in one step.
constexpr std::array<char, 512> kUpperHexPairs = [] {
    std::array<char, 512> pairs{};
    for (std::size_t b = 0; b < 256; ++b) {
        // Byte 0x4F has its digits at 158 and 159: '4' from the high four bits, 'F' from the low
        // four.
        pairs[2 * b] = kUpperHexDigits[b >> 4];
        pairs[2 * b + 1] = kUpperHexDigits[b & 0x0F];
    }
    return pairs;
}();

}  // namespace

char* PutCanCommandDigits(std::span<const std::uint8_t> bytes, char* to)
{
    for (const std::uint8_t b : bytes) {
        std::memcpy(to, &kUpperHexPairs[2 * std::size_t{b}], 2);
        to += 2;
    }
    return to;
}

std::array<std::uint8_t, kSocketCanFrameBytes> SocketCanFrame(std::uint32_t identifier, const CanCommand& command)
{
    std::array<std::uint8_t, kSocketCanFrameBytes> frame{};
    // The shifts run 24, 16, 8, 0, so 0x614 is written as 00 00 06 14 on any host byte order.
    for (int i = 0; i < 4; ++i)
        frame[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(identifier >> (24 - 8 * i));
    frame[4] = static_cast<std::uint8_t>(command.count);
    // command.count must not exceed 8, the size of both the source array and the room left after
    // offset 8. Bytes past the count stay zero from the initialiser.
    std::copy(command.data.begin(), command.data.begin() + static_cast<std::ptrdiff_t>(command.count), frame.begin() + 8);
    return frame;
}

void AppendDecimal(std::string& out, std::uint64_t value)
{
    // The largest 64-bit value, 18446744073709551615, has 20 digits.
    char digits[20];
    int n = 0;
    // Digits come out lowest first and are appended in reverse. The test stands at the end so that
    // 0 still gives one digit.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        out.push_back(digits[--n]);
}

std::string DottedAddress(std::uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string CanInterfaceName(const TrafficEvent& event)
{
    if (event.route == CommandRoute::Envelope)
        return DottedAddress(event.peer.address) + "-can";
    std::string name = event.peer.com > 0 ? "COM" + std::to_string(event.peer.com) : event.peer.device;
    // Blanks and control characters would split the name into several words. The cast matters
    // where char is signed: without it the bytes of UTF-8 letters would be negative and be
    // replaced too.
    for (char& c : name)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7F')
            c = '_';
    return name.empty() ? "serial" : name;
}

const std::string& CanInterfaceNames::For(const TrafficEvent& event)
{
    // Bounded, as a log replayed to thousands of gateways would otherwise
    // keep a name for each; past the bound the names are made anew.
    constexpr std::size_t kMostNames = 4096;
    if (event.route == CommandRoute::Envelope) {
        if (m_lastBus != nullptr && event.peer.address == m_lastAddress)
            return *m_lastBus;
        if (m_buses.size() >= kMostNames) {
            m_buses.clear();
            m_lastBus = nullptr;
        }
        auto found = m_buses.find(event.peer.address);
        if (found == m_buses.end())
            found = m_buses.emplace(event.peer.address, CanInterfaceName(event)).first;
        m_lastAddress = event.peer.address;
        return *(m_lastBus = &found->second);
    }
    if (m_lastPort != nullptr && event.peer.com == m_lastCom && event.peer.device == m_lastDevice)
        return *m_lastPort;
    if (m_ports.size() >= kMostNames) {
        m_ports.clear();
        m_lastPort = nullptr;
    }
    const auto key = std::make_pair(event.peer.com, event.peer.device);
    auto found = m_ports.find(key);
    if (found == m_ports.end())
        found = m_ports.emplace(key, CanInterfaceName(event)).first;
    m_lastCom = event.peer.com;
    m_lastDevice = event.peer.device;
    return *(m_lastPort = &found->second);
}

std::string CaptureComment(const TrafficEvent& event)
{
    // Kind, route and peer, the ones there are (a serial port is named once, as the peer).
    std::string comment = FormatTrafficColumn(event, TrafficColumn::Kind);
    for (const TrafficColumn column : {TrafficColumn::Route, TrafficColumn::Peer}) {
        if (column == TrafficColumn::Route && event.route == CommandRoute::Serial)
            continue;
        // An empty column or a bare "-" has nothing to say and is left out, so no stray blanks or
        // dashes appear.
        if (const std::string text = FormatTrafficColumn(event, column); !text.empty() && text != "-")
            comment += " " + text;
    }
    if (const std::string meaning = FormatTrafficColumn(event, TrafficColumn::Meaning); !meaning.empty())
        comment += ": " + meaning;
    if (!event.note.empty())
        comment += " — " + event.note;
    if (event.bytes.size() < event.length)
        comment += " (" + FormatTrafficColumn(event, TrafficColumn::Length) + ")";
    return comment;
}

