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

std::uint16_t HeaderChecksum(const char* header)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < kIpv4HeaderBytes; i += 2)
        sum += static_cast<std::uint32_t>(static_cast<std::uint8_t>(header[i]) << 8 | static_cast<std::uint8_t>(header[i + 1]));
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

std::array<char, kIpv4UdpHeaderBytes> Ipv4UdpHeaders(const TrafficEvent& event)
{
    const bool sent = event.kind == TrafficKind::Sent;
    const std::uint32_t source = sent ? event.local.address : event.peer.address;
    const std::uint32_t destination = sent ? event.peer.address : event.local.address;
    const std::uint16_t sourcePort = sent ? event.local.port : event.peer.port;
    const std::uint16_t destinationPort = sent ? event.peer.port : event.local.port;

    std::array<char, kIpv4UdpHeaderBytes> headers{};
    char* header = headers.data();
    header[0] = 0x45;  // version 4, five words of header
    Put16(header + 2, static_cast<std::uint32_t>(Ipv4UdpLength(event)));
    header[8] = 64;
    header[9] = static_cast<char>(kUdpProtocol);
    Put32(header + 12, source);
    Put32(header + 16, destination);
    Put16(header + 10, HeaderChecksum(header));
    Put16(header + 20, sourcePort);
    Put16(header + 22, destinationPort);
    Put16(header + 24, static_cast<std::uint32_t>(kUdpHeaderBytes + event.length));
    return headers;
}

std::optional<CanCommand> CanCommandOf(const TrafficEvent& event)
{
    if (event.bytes.size() < event.length)
        return std::nullopt;
    CanCommand command;
    if (event.route == TrafficRoute::Envelope && event.kind == TrafficKind::Sent && event.peer.address != 0) {
        const auto inside = CanEnvelopeCommand(event.bytes);
        if (!inside || inside->size() > command.data.size())
            return std::nullopt;
        std::copy(inside->begin(), inside->end(), command.data.begin());
        command.count = inside->size();
        return command;
    }
    if (event.route == TrafficRoute::Serial && (event.kind == TrafficKind::Sent || event.kind == TrafficKind::Received)) {
        const auto count = ReadSerialFrameInto(AsText(event.bytes), command.data);
        if (!count)
            return std::nullopt;
        command.count = *count;
        return command;
    }
    return std::nullopt;
}

std::array<std::uint8_t, kSocketCanFrameBytes> SocketCanFrame(std::uint32_t identifier, const CanCommand& command)
{
    std::array<std::uint8_t, kSocketCanFrameBytes> frame{};
    for (int i = 0; i < 4; ++i)
        frame[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(identifier >> (24 - 8 * i));
    frame[4] = static_cast<std::uint8_t>(command.count);
    std::copy(command.data.begin(), command.data.begin() + static_cast<std::ptrdiff_t>(command.count), frame.begin() + 8);
    return frame;
}

void AppendDecimal(std::string& out, std::uint64_t value)
{
    char digits[20];
    int n = 0;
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
    if (event.route == TrafficRoute::Envelope)
        return DottedAddress(event.peer.address) + "-can";
    std::string name = event.peer.com > 0 ? "COM" + std::to_string(event.peer.com) : event.peer.device;
    for (char& c : name)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7F')
            c = '_';
    return name.empty() ? "serial" : name;
}

const std::string& CCanInterfaceNames::For(const TrafficEvent& event)
{
    constexpr std::size_t kMostNames = 4096;
    const bool envelope = event.route == TrafficRoute::Envelope;
    if (envelope && m_lastEnvelope != nullptr && event.peer.address == m_lastAddress)
        return *m_lastEnvelope;
    if (!envelope && m_lastSerial != nullptr && event.peer.com == m_lastCom && event.peer.device == m_lastDevice)
        return *m_lastSerial;
    m_key.clear();
    if (event.route == TrafficRoute::Envelope) {
        m_key.push_back('@');
        m_key.append(reinterpret_cast<const char*>(&event.peer.address), sizeof event.peer.address);
    } else {
        m_key.append(reinterpret_cast<const char*>(&event.peer.com), sizeof event.peer.com);
        m_key += event.peer.device;
    }
    auto found = m_names.find(m_key);
    if (found == m_names.end()) {
        if (m_names.size() >= kMostNames) {
            m_names.clear();
            m_lastEnvelope = m_lastSerial = nullptr;
        }
        found = m_names.emplace(m_key, CanInterfaceName(event)).first;
    }
    if (envelope) {
        m_lastEnvelope = &found->second;
        m_lastAddress = event.peer.address;
    } else {
        m_lastSerial = &found->second;
        m_lastCom = event.peer.com;
        m_lastDevice = event.peer.device;
    }
    return found->second;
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
