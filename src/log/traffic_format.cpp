#include "log/traffic_format.h"

#include <cstdio>
#include <ctime>
#include <span>
#include <string_view>

#include "log/command_meaning.h"

namespace {

std::string LocalTime(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const std::time_t seconds = system_clock::to_time_t(time);
    const auto milliseconds = duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03lld", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<long long>(milliseconds));
    return text;
}

std::string Peer(const TrafficPeer& peer)
{
    if (peer.com > 0)
        return "COM" + std::to_string(peer.com) + " (" + peer.device + ")";
    if (peer.address == 0 && peer.port == 0)
        return peer.device;  // a host name that found no address, or nothing
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", peer.address >> 24, (peer.address >> 16) & 0xFF,
                  (peer.address >> 8) & 0xFF, peer.address & 0xFF, peer.port);
    return (peer.device.empty() ? "" : peer.device + " ") + text;
}

std::string Route(const TrafficEvent& event)
{
    switch (event.route) {
    case TrafficRoute::Gateway: return "게이트웨이 데이터그램";
    case TrafficRoute::Envelope: return "게이트웨이 경유 CAN 프레임";
    case TrafficRoute::Arrival: return "UDP 6500 수신";
    case TrafficRoute::Serial: return "COM" + std::to_string(event.peer.com);
    case TrafficRoute::None: break;
    }
    return "-";
}

std::string Kind(TrafficKind kind)
{
    switch (kind) {
    case TrafficKind::Sent: return "송신";
    case TrafficKind::Received: return "수신";
    case TrafficKind::Refused: return "거부";
    case TrafficKind::Failed: return "오류";
    }
    return "?";
}

std::string HexBytes(std::span<const std::uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::uint8_t b : bytes) {
        if (!text.empty())
            text.push_back(' ');
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0F]);
    }
    return text;
}

std::string_view AsText(const std::vector<std::uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Text the device sent: printable ASCII as it is, anything else as <HH>.
std::string Printable(std::span<const std::uint8_t> bytes)
{
    std::string text;
    char escaped[8];
    for (std::uint8_t b : bytes) {
        if (b >= 0x20 && b < 0x7F && b != '<') {
            text.push_back(static_cast<char>(b));
        } else {
            std::snprintf(escaped, sizeof escaped, "<%02X>", b);
            text += escaped;
        }
    }
    return text;
}

// Serial frames and refused rows are text; datagrams and arrivals are bytes.
bool BytesAreText(const TrafficEvent& event)
{
    return event.kind == TrafficKind::Refused || (event.route == TrafficRoute::Serial && event.kind != TrafficKind::Received);
}

std::string Meaning(const TrafficEvent& event)
{
    if (event.kind == TrafficKind::Refused)
        return "";
    switch (event.route) {
    case TrafficRoute::Gateway:
    case TrafficRoute::Envelope: return DescribeDatagram(event.bytes);
    case TrafficRoute::Serial:
        return event.kind == TrafficKind::Received ? "장치가 보냄: \"" + Printable(event.bytes) + "\""
                                                   : DescribeSerialFrame(AsText(event.bytes));
    case TrafficRoute::Arrival: return "게이트웨이 응답 (" + std::to_string(event.bytes.size()) + "바이트)";
    case TrafficRoute::None: break;
    }
    return "";
}

std::string Length(const TrafficEvent& event)
{
    std::string text = std::to_string(event.bytes.size());
    if (event.route == TrafficRoute::Serial && event.kind == TrafficKind::Failed)
        text = std::to_string(event.written) + "/" + text;
    return text;
}

std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

}  // namespace

std::string TrafficColumnTitle(TrafficColumn column)
{
    switch (column) {
    case TrafficColumn::Time: return "시각";
    case TrafficColumn::Kind: return "종류";
    case TrafficColumn::Route: return "경로";
    case TrafficColumn::Peer: return "상대";
    case TrafficColumn::Length: return "길이";
    case TrafficColumn::Bytes: return "바이트";
    case TrafficColumn::Meaning: return "의미";
    case TrafficColumn::Note: return "비고";
    }
    return "";
}

std::string FormatTrafficColumn(const TrafficEvent& event, TrafficColumn column)
{
    switch (column) {
    case TrafficColumn::Time: return LocalTime(event.time);
    case TrafficColumn::Kind: return Kind(event.kind);
    case TrafficColumn::Route: return Route(event);
    case TrafficColumn::Peer: return Peer(event.peer);
    case TrafficColumn::Length: return Length(event);
    case TrafficColumn::Bytes: return BytesAreText(event) ? std::string(AsText(event.bytes)) : HexBytes(event.bytes);
    case TrafficColumn::Meaning: return Meaning(event);
    case TrafficColumn::Note: return event.note;
    }
    return "";
}

std::string TrafficTsvHeader()
{
    std::string line;
    for (int c = 0; c < kTrafficColumnCount; ++c) {
        if (c > 0)
            line += '\t';
        line += TrafficColumnTitle(static_cast<TrafficColumn>(c));
    }
    return line;
}

std::string TrafficTsvLine(const TrafficEvent& event)
{
    std::string line;
    for (int c = 0; c < kTrafficColumnCount; ++c) {
        if (c > 0)
            line += '\t';
        line += OneLine(FormatTrafficColumn(event, static_cast<TrafficColumn>(c)));
    }
    return line;
}
