#include "capture/pcapng_encoder.h"

#include "capture/capture_frames.h"
#include "capture/pcapng_blocks.h"
#include "log/traffic_format.h"
#include "protocol/tavik_protocol.h"

namespace {

constexpr char kDatagramInterface[] = "udp";

pcapng::Direction DirectionOf(const TrafficEvent& event)
{
    return event.kind == TrafficKind::Received ? pcapng::Direction::Inbound : pcapng::Direction::Outbound;
}

}  // namespace

void CPcapngEncoder::Begin(std::string& out)
{
    m_interfaces.clear();
    pcapng::AppendSectionHeader(out, "Morvane");
}

std::uint32_t CPcapngEncoder::Interface(std::string& out, std::uint16_t linkType, const std::string& name,
                                        const std::string& description)
{
    const auto [place, added] = m_interfaces.try_emplace(name, static_cast<std::uint32_t>(m_interfaces.size()));
    if (added)
        pcapng::AppendInterface(out, linkType, name, description);
    return place->second;
}

void CPcapngEncoder::Add(const TrafficEvent& event, std::string& out)
{
    const std::int64_t micros = MicrosOf(event);
    const bool datagram = IsDatagramOnTheWire(event);
    const std::optional<std::vector<std::uint8_t>> command = CanCommandOf(event);
    const std::string comment = CaptureComment(event);
    if (datagram) {
        const std::uint32_t udp = Interface(out, pcapng::kLinkIpv4, kDatagramInterface,
                                            "Morvane's datagrams to and from the gateways (UDP 6500 and 8000)");
        const std::vector<std::uint8_t> packet = Ipv4UdpPacket(event);
        pcapng::AppendPacket(out, udp, micros, packet, Ipv4UdpLength(event), DirectionOf(event), comment);
    }
    if (command) {
        const std::string name = CanInterfaceName(event);
        const std::string description = event.route == TrafficRoute::Envelope
                                            ? "the CAN bus behind gateway " + DottedAddress(event.peer.address) +
                                                  ", as its CAN envelopes carry commands"
                                            : "the field device on serial port " + name + ", its ASCII CAN frames";
        const std::uint32_t can = Interface(out, pcapng::kLinkCanSocketCan, name, description);
        const auto frame = SocketCanFrame(tavik::kFieldDeviceCanId, *command);
        pcapng::AppendPacket(out, can, micros, frame, frame.size(), DirectionOf(event), comment);
    }
    if (!datagram && !command) {
        std::string message = comment;
        if (!event.bytes.empty())
            message += " [" + FormatTrafficColumn(event, TrafficColumn::Bytes) + "]";
        pcapng::AppendJournalEntry(out, micros, message);
    }
}
