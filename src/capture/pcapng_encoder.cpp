/*
 * Turns traffic events into pcapng blocks appended to the caller's string. Begin starts a section
 * and forgets the interface numbers; Add then writes either a journal entry or one or two packets,
 * with an interface described just before the first packet that refers to it. Begin has to come
 * first, because packets name interfaces by their place within the section. Finished comment texts
 * stay in a bounded table between calls and outlive a new section.
 */
#include "capture/pcapng_encoder.h"

#include <cstring>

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

void PcapngEncoder::Begin(std::string& out)
{
    // Interface numbers count from 0 in each section, so the map and the remembered datagram
    // number go together: a stale number would point packets at an interface the new section has
    // not described.
    m_interfaces.clear();
    m_udp.reset();
    pcapng::AppendSectionHeader(out, "Morvane");
}

std::uint32_t PcapngEncoder::Interface(std::string& out, std::uint16_t linkType, const std::string& name,
                                        const std::string& description)
{
    // The size is read before the insertion, so the first name gets 0 and the second 1, the same
    // order in which the blocks are appended and pcapng counts them. A known name keeps its number
    // and appends nothing.
    const auto [place, added] = m_interfaces.try_emplace(name, static_cast<std::uint32_t>(m_interfaces.size()));
    if (added)
        pcapng::AppendInterface(out, linkType, name, description);
    return place->second;
}

namespace {

// What a capture comment is made of: an arrival's meaning reads its length
// only, every other event's its bytes; the time is not in it.
bool SameLine(const TrafficEvent& a, std::size_t aKept, const TrafficEvent& b)
{
    // aKept takes the place of a.bytes.size(), since a remembered arrival is stored without its
    // bytes.
    return a.kind == b.kind && a.route == b.route && a.peer.address == b.peer.address && a.peer.port == b.peer.port &&
           a.peer.com == b.peer.com && a.length == b.length && a.written == b.written && aKept == b.bytes.size() &&
           a.peer.device == b.peer.device && a.note == b.note && (IsArrival(a) || a.bytes == b.bytes);
}

// Events whose bytes are this many or more make their line each time, so
// the table never holds large payloads.
constexpr std::size_t kLargestRemembered = 512;

// Leaves out written, note, the device and the count of kept bytes: events that differ only there
// share a hash and SameLine tells them apart. Whatever SameLine ignores must stay out of here too,
// or equal lines would hash differently and be made twice.
std::uint64_t LineHash(const TrafficEvent& event)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    const auto mix = [&h](std::uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
    };
    // No route mixes as 0 and a present one as 1 plus its value, so a route of value 0 still
    // differs from none.
    mix(static_cast<std::uint64_t>(event.kind) << 8 |
        (event.route ? 1 + static_cast<std::uint64_t>(*event.route) : 0));
    mix(static_cast<std::uint64_t>(event.peer.address) << 16 | event.peer.port);
    mix(static_cast<std::uint64_t>(event.peer.com));
    mix(event.length);
    if (!IsArrival(event)) {
        const std::uint8_t* bytes = event.bytes.data();
        std::size_t left = event.bytes.size();
        for (; left >= 8; bytes += 8, left -= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes, 8);
            mix(word);
        }
        // The 0 to 7 bytes left over go into a zeroed word, so no stray memory reaches the hash:
        // 12 bytes mix as one full word and one holding 4 bytes.
        std::uint64_t last = 0;
        if (left > 0)
            std::memcpy(&last, bytes, left);
        mix(last);
    }
    return h ^ (h >> 29);
}

}  // namespace

// The reference is good only until the next call, which may overwrite m_unremembered or empty the
// table.
const std::string& PcapngEncoder::Comment(const TrafficEvent& event)
{
    constexpr std::size_t kMostLines = 4096;
    // 511 bytes are still remembered, 512 are not; arrivals qualify at any size because their
    // bytes are never stored.
    const bool rememberable = IsArrival(event) || event.bytes.size() < kLargestRemembered;
    if (!rememberable)
        return m_unremembered = CaptureComment(event);
    const std::uint64_t hash = LineHash(event);
    if (const auto found = m_comments.find(hash); found != m_comments.end()) {
        if (SameLine(found->second.event, found->second.kept, event))
            return found->second.comment;
        return m_unremembered = CaptureComment(event);
    }
    // A full table is dropped whole. This has to precede taking the slot, as clearing afterwards
    // would leave `place` dangling.
    if (m_comments.size() >= kMostLines)
        m_comments.clear();
    KnownComment& place = m_comments[hash];
    place.comment = CaptureComment(event);
    place.event.kind = event.kind;
    place.event.route = event.route;
    place.event.peer = event.peer;
    place.event.length = event.length;
    place.event.written = event.written;
    place.event.note = event.note;
    place.kept = event.bytes.size();
    if (!IsArrival(event))
        place.event.bytes = event.bytes;  // an arrival's line does not read them
    return place.comment;
}

void PcapngEncoder::Add(const TrafficEvent& event, std::string& out)
{
    const std::int64_t micros = MicrosOf(event);
    const bool datagram = IsDatagramOnTheWire(event);
    const std::optional<CanCommand> command = CanCommandOf(event);
    if (!datagram && !command) {
        std::string message = CaptureComment(event);
        // No packet carries this event's bytes, so they are put into the text itself.
        if (!event.bytes.empty())
            message += " [" + FormatTrafficColumn(event, TrafficColumn::Bytes) + "]";
        pcapng::AppendJournalEntry(out, micros, message);
        return;
    }
    // One text serves both packets: an event that is a datagram and also holds a CAN command gives
    // an IPv4 packet and a CAN frame with the same time and direction.
    const std::string& comment = Comment(event);
    if (datagram) {
        if (!m_udp)
            m_udp = Interface(out, pcapng::kLinkIpv4, kDatagramInterface,
                              "Morvane's datagrams to and from the gateways (UDP 6500 and 8000)");
        const auto headers = Ipv4UdpHeaders(event);
        pcapng::AppendPacket(out, *m_udp, micros, {headers.data(), headers.size()}, event.bytes, Ipv4UdpLength(event),
                             DirectionOf(event), comment);
    }
    if (command) {
        const std::string& name = m_names.For(event);
        // Looked up here first so that the description is put together only for a new name.
        const auto known = m_interfaces.find(name);
        const std::uint32_t can =
            known != m_interfaces.end()
                ? known->second
                : Interface(out, pcapng::kLinkCanSocketCan, name,
                            event.route == CommandRoute::Envelope
                                ? "the CAN bus behind gateway " + DottedAddress(event.peer.address) +
                                      ", as its CAN envelopes carry commands"
                                : event.route == CommandRoute::Can
                                    ? "the CAN bus behind the adapter (slcan) on serial port " + name
                                    : "the field device on serial port " + name + ", its ASCII CAN frames");
        const auto frame = SocketCanFrame(tavik::kFieldDeviceCanId, *command);
        pcapng::AppendPacket(out, can, micros, {}, frame, frame.size(), DirectionOf(event), comment);
    }
}
