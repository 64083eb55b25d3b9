#include "log/traffic_format.h"

#include <cstdio>
#include <ctime>
#include <algorithm>
#include <span>
#include <string_view>

#include "base/utf8_prefix.h"
#include "protocol/command_meaning.h"
#include "protocol/meaning_phrases.h"
#include "base/codec.h"
#include "base/diagnostic_text.h"

namespace {

std::string LocalTime(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const std::time_t seconds = system_clock::to_time_t(time);
    // The remainder of the full millisecond count: 1700000000123 gives 123.
    const auto milliseconds = duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
    std::tm local{};
    // Fills the caller's own struct, so no static buffer is shared between threads.
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03lld", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<long long>(milliseconds));
    return text;
}

std::string Peer(const TrafficPeer& peer)
{
    // A COM number comes before any address the peer may also hold.
    if (peer.com > 0)
        return "COM" + std::to_string(peer.com) + " (" + peer.device + ")";
    if (peer.address == 0 && peer.port == 0)
        return peer.device;  // a host name that found no address, or nothing
    char text[32];
    // The top byte of the address is printed first. Four octets take at most 15 characters, the
    // colon one and an unsigned port at most ten, so 32 has room for the terminator.
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", peer.address >> 24, (peer.address >> 16) & 0xFF,
                  (peer.address >> 8) & 0xFF, peer.address & 0xFF, peer.port);
    return (peer.device.empty() ? "" : peer.device + " ") + text;
}

std::string Route(const TrafficEvent& event)
{
    if (!event.route)
        return "-";
    if (IsArrival(event))
        return "UDP 6500 수신";
    switch (*event.route) {
    case CommandRoute::Gateway: return "게이트웨이 데이터그램";
    case CommandRoute::Envelope: return "게이트웨이 경유 CAN 프레임";
    case CommandRoute::Serial:
        // A port named by its device path has no COM number: its path says where.
        return event.peer.com > 0 || event.peer.device.empty() ? "COM" + std::to_string(event.peer.com)
                                                               : event.peer.device;
    case CommandRoute::Can:
        return event.peer.com > 0 ? "COM" + std::to_string(event.peer.com) + " CAN 어댑터" : "CAN 어댑터";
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
    std::string text;
    // Two digits and a separator for each byte; the first byte needs no separator, so one place
    // stays spare.
    text.reserve(bytes.size() * 3);
    for (std::uint8_t b : bytes) {
        if (!text.empty())
            text.push_back(' ');
        text.push_back(kUpperHexDigits[b >> 4]);
        text.push_back(kUpperHexDigits[b & 0x0F]);
    }
    return text;
}

std::string_view AsText(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Text the device sent: printable ASCII as it is, anything else as <HH>.
std::string Printable(std::span<const std::uint8_t> bytes)
{
    std::string text;
    char escaped[8];
    for (std::uint8_t b : bytes) {
        // '<' is escaped too, as <3C>, so a '<' in the result always starts an escape and cannot
        // be mistaken for one the device sent.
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
    // What a serial device sent counts as bytes here and is shown in hex; Meaning shows the same
    // bytes as text.
    return event.kind == TrafficKind::Refused || (event.route == CommandRoute::Serial && event.kind != TrafficKind::Received);
}

bool IsCut(const TrafficEvent& event) { return event.bytes.size() < event.length; }

// The first bytes of the event for a cell, marked when there are more.
std::span<const std::uint8_t> CellBytes(const TrafficEvent& event, bool& more)
{
    const std::size_t shown = std::min(event.bytes.size(), kTrafficCellBytes);
    // Compared with the true length, not the kept size, so bytes the log cut away count as more
    // too. An event of 20 whole bytes gives 20 and false, one of 100 gives 32 and true.
    more = shown < event.length;
    return {event.bytes.data(), shown};
}

std::string Meaning(const TrafficEvent& event, TrafficText use)
{
    if (event.kind == TrafficKind::Refused)
        return "";
    if (event.route && IsSerialLineRoute(*event.route) && event.kind == TrafficKind::Failed && event.length == 0)
        return "장치 연결 끊김";  // the port itself failed, with no frame
    if (!event.route)
        return "";
    // The system's word that a datagram reached nobody carries no command to read.
    if (IsDatagramRoute(*event.route) && event.kind == TrafficKind::Failed && event.length == 0)
        return "";
    if (IsArrival(event))
        return std::string(phrase::kGatewayReply) + std::to_string(event.length) + std::string(phrase::kBytesClose);
    if (*event.route == CommandRoute::Serial && event.kind == TrafficKind::Received) {
        bool more = false;
        const auto bytes = use == TrafficText::Cell ? CellBytes(event, more) : std::span(event.bytes);
        return "장치가 보냄: \"" + Printable(bytes) + (more ? "…" : "") + "\"";
    }
    // An adapter's line that is no frame: its set-up, its answers, its flags.
    if (*event.route == CommandRoute::Can && !event.command.IsCanFrame())
        return DescribeSlcanLine(AsText(event.bytes));
    return DescribeCarried(event.command, event.bytes);
}

// The true length; where the log kept only the first bytes, how many.
std::string Length(const TrafficEvent& event)
{
    std::string text = std::to_string(event.length);
    // A failed serial frame reads as written/length: 3 bytes written of 8 give "3/8".
    if (event.route && IsSerialLineRoute(*event.route) && event.kind == TrafficKind::Failed && event.length > 0)
        text = std::to_string(event.written) + "/" + text;
    if (IsCut(event))
        text += " (앞 " + std::to_string(event.bytes.size()) + "바이트만 보관)";
    return text;
}

std::string BytesColumn(const TrafficEvent& event, TrafficText use)
{
    // A refused row is left to the general path below, which treats it as text rather than as an
    // adapter's line.
    if (event.route == CommandRoute::Can && event.kind != TrafficKind::Refused) {
        // An adapter's line either way: its characters, CR and BELL as <0D> and <07>.
        bool more = false;
        const auto bytes = use == TrafficText::Cell ? CellBytes(event, more) : std::span(event.bytes);
        return Printable(bytes) + (more ? " … (" + std::to_string(event.length) + "바이트)" : "");
    }
    if (use == TrafficText::Whole)
        return BytesAreText(event) ? std::string(AsText(event.bytes)) : HexBytes(event.bytes);
    bool more = false;
    const std::span<const std::uint8_t> bytes = CellBytes(event, more);
    // Text is cut by Utf8Prefix and not taken from the 32-byte span, whose end may fall inside a
    // multi-byte character. The span still decides `more` for both forms.
    std::string text = BytesAreText(event) ? Utf8Prefix(AsText(event.bytes), kTrafficCellBytes) : HexBytes(bytes);
    if (more)
        text += " … (" + std::to_string(event.length) + "바이트)";
    return text;
}

// A cell never holds more than this, whatever the column.
constexpr std::size_t kCellMaxBytes = 400;

std::string Bounded(std::string text)
{
    if (text.size() <= kCellMaxBytes)
        return text;
    return Utf8Prefix(text, kCellMaxBytes) + " …";
}

bool StartsLikeFormula(std::string_view cell)
{
    if (cell.empty() || cell == "-")  // a lone dash is the log's own "none"
        return false;
    return cell.front() == '=' || cell.front() == '+' || cell.front() == '-' || cell.front() == '@';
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

namespace {

// Only the byte and meaning columns depend on `use`; the others build the same text for both, and
// a long note is shortened by the caller.
std::string WholeOrCell(const TrafficEvent& event, TrafficColumn column, TrafficText use)
{
    switch (column) {
    case TrafficColumn::Time: return LocalTime(event.time);
    case TrafficColumn::Kind: return Kind(event.kind);
    case TrafficColumn::Route: return Route(event);
    case TrafficColumn::Peer: return Peer(event.peer);
    case TrafficColumn::Length: return Length(event);
    case TrafficColumn::Bytes: return BytesColumn(event, use);
    case TrafficColumn::Meaning: return Meaning(event, use);
    case TrafficColumn::Note: return event.note;
    }
    return "";
}

}  // namespace

std::string FormatTrafficColumn(const TrafficEvent& event, TrafficColumn column, TrafficText use)
{
    std::string text = WholeOrCell(event, column, use);
    return use == TrafficText::Cell ? Bounded(std::move(text)) : text;
}

std::string TrafficTsvCell(std::string_view text)
{
    // The order matters. Escaping comes first, the formula test then sees the text as it will be
    // written, and quoting comes last so that the apostrophe lands inside the quotes: =a"b becomes
    // '=a"b and then "'=a""b".
    std::string cell = EscapedText(text);
    if (StartsLikeFormula(cell))
        cell.insert(cell.begin(), '\'');
    if (cell.find('"') == std::string::npos)
        return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        quoted.push_back(c);
        if (c == '"')
            quoted.push_back('"');
    }
    quoted.push_back('"');
    return quoted;
}

std::string TrafficTsvHeader()
{
    std::string line;
    for (int c = 0; c < kTrafficColumnCount; ++c) {
        if (c > 0)
            line += '\t';
        // The enum's order is the file's column order, and the cast needs its values to run from 0
        // without gaps. A new column needs the count, a title and a case in WholeOrCell, and
        // TrafficTsvLine follows by the same loop.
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
        line += TrafficTsvCell(FormatTrafficColumn(event, static_cast<TrafficColumn>(c)));
    }
    return line;
}

std::string TrafficEventDetail(const TrafficEvent& event)
{
    std::string text;
    for (int c = 0; c < kTrafficColumnCount; ++c) {
        const auto column = static_cast<TrafficColumn>(c);
        // Left out because the dump below shows these bytes.
        if (column == TrafficColumn::Bytes)
            continue;
        text += TrafficColumnTitle(column) + ": " + EscapeControlCharacters(FormatTrafficColumn(event, column)) + "\n";
    }
    text += "\n";
    constexpr std::size_t kPerLine = 16;
    for (std::size_t offset = 0; offset < event.bytes.size(); offset += kPerLine) {
        char head[24];
        // Six hex digits at least, more for larger offsets; even the 16 digits of a 64-bit offset
        // fit in `head` with the space and terminator.
        std::snprintf(head, sizeof head, "%06zX ", offset);
        text += head;
        std::string shown;
        // Runs over all 16 places even past the end, so the text part lines up on a short last
        // line: 20 bytes give a second line of 4 bytes and 12 blanks, each three characters wide.
        for (std::size_t i = offset; i < offset + kPerLine; ++i) {
            if (i < event.bytes.size()) {
                const std::uint8_t b = event.bytes[i];
                text += ' ';
                text.push_back(kUpperHexDigits[b >> 4]);
                text.push_back(kUpperHexDigits[b & 0x0F]);
                shown.push_back(b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.');
            } else {
                text += "   ";
            }
        }
        text += "  |" + shown + "|\n";
    }
    // With 512 bytes kept of 2000, the line reports 1488 as not kept.
    if (event.bytes.size() < event.length)
        text += "… " + std::to_string(event.length - event.bytes.size()) + "바이트는 기록의 메모리 한도 때문에 보관하지 않았습니다\n";
    return text;
}
