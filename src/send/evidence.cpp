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

// Short enough to be kept inside the string itself: a run to many gateways
// allocates nothing for their keys.
std::string GatewayKey(std::uint32_t hostOrderAddress)
{
    char key[12];
    std::snprintf(key, sizeof key, "g%08x", hostOrderAddress);
    return key;
}

std::string PortKey(int com, std::string_view device)
{
    return com != 0 ? "COM" + std::to_string(com) : "port " + std::string(device);
}

// A line from an adapter that is a frame it heard on the bus ("t614..."),
// not its own answer (CR, BELL, flags) to what it was given.
bool HeardOnTheBus(std::span<const std::uint8_t> line)
{
    return !line.empty() && (line[0] == 't' || line[0] == 'T');
}

}  // namespace

std::string CEvidenceWatch::KeyOf(const Device& device)
{
    if (device.link == LinkKind::Gateway)
        return GatewayKey(ntohl(device.address.s_addr));
    return PortKey(device.port.com, device.port.path);
}

CEvidenceWatch::Ticket CEvidenceWatch::Expect(const Device& device)
{
    const Ticket ticket = m_awaited.size();
    m_awaited.push_back({});
    const auto [place, added] = m_byEnd.insert_or_assign(KeyOf(device), ticket);
    (void)place;
    (void)added;
    ++m_outstanding;
    return ticket;
}

void CEvidenceWatch::Forget(Ticket ticket)
{
    Awaited& awaited = m_awaited[ticket];
    if (awaited.evidence == Evidence::Silent)
        --m_outstanding;
    awaited.evidence = Evidence::None;
    for (auto it = m_byEnd.begin(); it != m_byEnd.end(); ++it)
        if (it->second == ticket) {
            m_byEnd.erase(it);
            break;
        }
}

void CEvidenceWatch::Settle(std::string key, Evidence evidence, std::string_view why)
{
    const auto found = m_byEnd.find(key);
    if (found == m_byEnd.end())
        return;
    Awaited& awaited = m_awaited[found->second];
    awaited.evidence = evidence;
    awaited.why.assign(why);
    m_byEnd.erase(found);
    --m_outstanding;
}

void CEvidenceWatch::Record(const TrafficReport& report)
{
    if (m_next != nullptr)
        m_next->Record(report);
    Match(report);
}

void CEvidenceWatch::Match(const TrafficReport& report)
{
    if (m_byEnd.empty() || !report.route)
        return;
    const bool datagram = *report.route == CommandRoute::Gateway || *report.route == CommandRoute::Envelope;
    if (report.kind == TrafficKind::Received) {
        // A datagram from a gateway's address, or a wired device's bytes.
        if (datagram)
            Settle(GatewayKey(report.address), Evidence::Answered, {});
        else if (*report.route == CommandRoute::Serial || HeardOnTheBus(report.bytes))
            Settle(PortKey(report.com, report.device), Evidence::Answered, {});
        return;
    }
    if (report.kind == TrafficKind::Failed && report.unreachable)
        Settle(datagram ? GatewayKey(report.address) : PortKey(report.com, report.device), Evidence::Unreachable,
               report.note);
}
