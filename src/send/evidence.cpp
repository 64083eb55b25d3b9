/*
 * Tracks, for each expected device, whether anything came back after its commands. Expect hands
 * out a ticket, which is an index into m_evidence, and files it under the device's end; Record
 * passes a report on and then matches it to that end. The first report that settles a ticket takes
 * it out of the map, so later reports from there change nothing. The onlooker enters at Match
 * directly.
 */
#include "send/evidence.h"

#include <cstdio>

#include "net_api.h"

std::string_view EvidenceName(Evidence evidence)
{
    switch (evidence) {
    case Evidence::None: return "none";
    case Evidence::Answered: return "answered";
    case Evidence::Silent: return "silent";
    case Evidence::Unreachable: return "unreachable";
    }
    return "none";
}

namespace {

std::string PortKey(int com, std::string_view device)
{
    // The two prefixes keep numbers and paths apart: com 3 gives "COM3", while com 0 with device
    // "COM3" gives "port COM3".
    return com != 0 ? "COM" + std::to_string(com) : "port " + std::string(device);
}

// A line from an adapter that is a frame it heard on the bus ("t614..."),
// not its own answer (CR, BELL, flags) to what it was given.
bool HeardOnTheBus(std::span<const std::uint8_t> line)
{
    return !line.empty() && (line[0] == 't' || line[0] == 'T');
}

}  // namespace

EvidenceWatch::Ticket EvidenceWatch::Expect(const Device& device)
{
    const Ticket ticket = m_evidence.size();
    m_evidence.push_back(Evidence::Silent);
    // Filed in host byte order, the order in which Match looks addresses up. A second device at
    // the same end replaces the first ticket in the map.
    if (device.link == LinkKind::Gateway)
        m_byGateway.Put(ntohl(device.address.s_addr), ticket);
    else
        m_byPort.insert_or_assign(PortKey(device.port.com, device.port.path), ticket);
    ++m_outstanding;
    return ticket;
}

void EvidenceWatch::Forget(Ticket ticket, const Device& device)
{
    // Only a silent ticket is still counted as outstanding; a settled one was already taken off
    // the count.
    if (m_evidence[ticket] == Evidence::Silent)
        --m_outstanding;
    m_evidence[ticket] = Evidence::None;
    // Taking removes whichever ticket is filed there, perhaps not this one. With tickets 0 and 1
    // both expected on COM3, forgetting 0 takes out 1, which is then put back.
    const std::optional<Ticket> awaited = device.link == LinkKind::Gateway
                                              ? m_byGateway.Take(ntohl(device.address.s_addr))
                                              : TakePort(PortKey(device.port.com, device.port.path));
    // A later device at the same end keeps its place.
    if (awaited && *awaited != ticket) {
        if (device.link == LinkKind::Gateway)
            m_byGateway.Put(ntohl(device.address.s_addr), *awaited);
        else
            m_byPort.insert_or_assign(PortKey(device.port.com, device.port.path), *awaited);
    }
}

const std::string& EvidenceWatch::Why(Ticket ticket) const
{
    // Static, so that the reference returned for a ticket without a reason outlives the call.
    static const std::string kNone;
    const auto found = m_why.find(ticket);
    return found != m_why.end() ? found->second : kNone;
}

std::optional<EvidenceWatch::Ticket> EvidenceWatch::TakeGateway(std::uint32_t hostOrderAddress)
{
    return m_byGateway.Take(hostOrderAddress);
}

std::optional<EvidenceWatch::Ticket> EvidenceWatch::TakePort(const std::string& key)
{
    const auto found = m_byPort.find(key);
    if (found == m_byPort.end())
        return std::nullopt;
    const Ticket ticket = found->second;
    m_byPort.erase(found);
    return ticket;
}

void EvidenceWatch::Settle(std::optional<Ticket> ticket, Evidence evidence, std::string_view why)
{
    // No ticket means nobody is awaited at that end, or it has settled already; returning here
    // keeps the count from dropping twice for one ticket.
    if (!ticket)
        return;
    m_evidence[*ticket] = evidence;
    if (!why.empty())
        m_why[*ticket].assign(why);
    --m_outstanding;
}

void EvidenceWatch::Record(const TrafficReport& report)
{
    if (m_next != nullptr)
        m_next->Record(report);
    Match(report);
}

void EvidenceWatch::Match(const TrafficReport& report)
{
    if (m_outstanding == 0 || !report.route)
        return;
    const bool datagram = *report.route == CommandRoute::Gateway || *report.route == CommandRoute::Envelope;
    // Looking up an end also removes its ticket, so this is called only once a report is known to
    // settle something. An adapter's own CR must leave the ticket awaited.
    const auto end = [&] { return datagram ? TakeGateway(report.address) : TakePort(PortKey(report.com, report.device)); };
    if (report.kind == TrafficKind::Received) {
        // A datagram from a gateway's address, or a wired device's bytes.
        if (datagram || *report.route == CommandRoute::Serial || HeardOnTheBus(report.bytes))
            Settle(end(), Evidence::Answered, {});
        return;
    }
    if (report.kind == TrafficKind::Failed && report.unreachable)
        Settle(end(), Evidence::Unreachable, report.note);
}
