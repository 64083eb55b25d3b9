#include "capture/capture_frames.h"

#include <chrono>
#include <string_view>

#include "log/traffic_format.h"
#include "protocol/frames.h"
#include "protocol/tavik_protocol.h"

namespace {

constexpr std::size_t kIpv4HeaderBytes = 20;
constexpr std::size_t kUdpHeaderBytes = 8;
constexpr std::uint8_t kUdpProtocol = 17;

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    out[at] = static_cast<std::uint8_t>(v >> 8);
    out[at + 1] = static_cast<std::uint8_t>(v);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    Put16(out, at, v >> 16);
    Put16(out, at + 2, v & 0xFFFF);
}

std::uint16_t HeaderChecksum(const std::vector<std::uint8_t>& packet)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < kIpv4HeaderBytes; i += 2)
        sum += static_cast<std::uint32_t>(packet[i] << 8 | packet[i + 1]);
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

std::string_view AsText(const std::vector<std::uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

bool IsDatagramOnTheWire(const TrafficEvent& event)
{
    const bool datagramRoute = event.route == TrafficRoute::Gateway || event.route == TrafficRoute::Envelope ||
                               event.route == TrafficRoute::Arrival;
    return datagramRoute && (event.kind == TrafficKind::Sent || event.kind == TrafficKind::Received) &&
           event.peer.address != 0;
}

std::size_t Ipv4UdpLength(const TrafficEvent& event) { return kIpv4HeaderBytes + kUdpHeaderBytes + event.length; }

std::vector<std::uint8_t> Ipv4UdpPacket(const TrafficEvent& event)
{
    const bool sent = event.kind == TrafficKind::Sent;
    const std::uint32_t source = sent ? event.local.address : event.peer.address;
    const std::uint32_t destination = sent ? event.peer.address : event.local.address;
    const std::uint16_t sourcePort = sent ? event.local.port : event.peer.port;
    const std::uint16_t destinationPort = sent ? event.peer.port : event.local.port;

    std::vector<std::uint8_t> packet(kIpv4HeaderBytes + kUdpHeaderBytes + event.bytes.size());
    packet[0] = 0x45;  // version 4, five words of header
    Put16(packet, 2, static_cast<std::uint32_t>(Ipv4UdpLength(event)));
    packet[8] = 64;
    packet[9] = kUdpProtocol;
    Put32(packet, 12, source);
    Put32(packet, 16, destination);
    Put16(packet, 10, HeaderChecksum(packet));
    Put16(packet, 20, sourcePort);
    Put16(packet, 22, destinationPort);
    Put16(packet, 24, static_cast<std::uint32_t>(kUdpHeaderBytes + event.length));
    std::copy(event.bytes.begin(), event.bytes.end(), packet.begin() + kIpv4HeaderBytes + kUdpHeaderBytes);
    return packet;
}

std::optional<std::vector<std::uint8_t>> CanCommandOf(const TrafficEvent& event)
{
    std::optional<std::vector<std::uint8_t>> command;
    if (event.bytes.size() < event.length)
        return command;
    if (event.route == TrafficRoute::Envelope && event.kind == TrafficKind::Sent && event.peer.address != 0)
        command = ReadCanEnvelope(event.bytes);
    else if (event.route == TrafficRoute::Serial &&
             (event.kind == TrafficKind::Sent || event.kind == TrafficKind::Received))
        command = ReadSerialFrame(AsText(event.bytes));
    if (command && command->size() > tavik::kSerialFrameMaxBytes)
        command.reset();
    return command;
}

std::array<std::uint8_t, kSocketCanFrameBytes> SocketCanFrame(std::uint32_t identifier,
                                                             const std::vector<std::uint8_t>& data)
{
    std::array<std::uint8_t, kSocketCanFrameBytes> frame{};
    for (int i = 0; i < 4; ++i)
        frame[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(identifier >> (24 - 8 * i));
    frame[4] = static_cast<std::uint8_t>(data.size());
    std::copy(data.begin(), data.end(), frame.begin() + 8);
    return frame;
}

std::string DottedAddress(std::uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string CanInterfaceName(const TrafficEvent& event)
{
    if (event.route == TrafficRoute::Envelope)
        return DottedAddress(event.peer.address) + "-can";
    std::string name = event.peer.com > 0 ? "COM" + std::to_string(event.peer.com) : event.peer.device;
    for (char& c : name)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7F')
            c = '_';
    return name.empty() ? "serial" : name;
}

std::string CaptureComment(const TrafficEvent& event)
{
    // Kind, route and peer, the ones there are (a serial port is named once, as the peer).
    std::string comment = FormatTrafficColumn(event, TrafficColumn::Kind);
    for (const TrafficColumn column : {TrafficColumn::Route, TrafficColumn::Peer}) {
        if (column == TrafficColumn::Route && event.route == TrafficRoute::Serial)
            continue;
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

std::int64_t MicrosOf(const TrafficEvent& event)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(event.time.time_since_epoch()).count();
}
