#include "sim/sim_reading.h"

#include <cctype>
#include <cstdio>

#include "protocol/frames.h"
#include "protocol/tavik_protocol.h"

namespace {

constexpr std::size_t kEnvelopeHead = 5;  // identifier (4 bytes) and count

SimReading Malformed(std::string why)
{
    SimReading reading;
    reading.status = SimReading::Status::Malformed;
    reading.words = std::move(why);
    return reading;
}

// The mask keeps the value to two digits, which with the ending null fit the buffer; 0x0A gives
// "0A".
std::string Hex2(unsigned value)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

}  // namespace

// With 40 bytes and the default of 32, the first 32 are shown, followed by " ... (40 bytes)".
std::string HexBytes(std::span<const std::uint8_t> bytes, std::size_t most)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < most; ++i)
        out += (i == 0 ? "" : " ") + Hex2(bytes[i]);
    if (bytes.size() > most)
        out += " ... (" + std::to_string(bytes.size()) + " bytes)";
    return out.empty() ? "(no bytes)" : out;
}

std::string PrintableBytes(std::string_view bytes, std::size_t most)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < most; ++i) {
        // Read as unsigned, so that UTF-8 bytes from 0x80 up do not turn negative where char is
        // signed and get escaped as control bytes. The backslash is escaped too, which keeps a
        // literal "\x0A" in the input apart from a real line feed.
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c == 0x7F || c == '\\')
            out += "\\x" + Hex2(c);
        else
            out += static_cast<char>(c);
    }
    if (bytes.size() > most)
        out += "... (" + std::to_string(bytes.size()) + " bytes)";
    return out;
}

// Never gives Malformed: a command DecodeCommand does not know comes back as Unknown, with its
// bytes in hex in place of the meaning's words.
SimReading ReadFieldCommand(std::span<const std::uint8_t> command, CommandRoute route)
{
    SimReading reading;
    reading.route = route;
    reading.meaning = DecodeCommand(command, route);
    reading.status = reading.meaning.kind == CommandMeaning::Kind::Unknown ? SimReading::Status::Unknown
                                                                          : SimReading::Status::Taken;
    reading.words = reading.status == SimReading::Status::Taken ? reading.meaning.words
                                                                : std::string(kUnknownCommand) + ": " + HexBytes(command);
    return reading;
}

SimReading ReadGatewayDatagram(std::span<const std::uint8_t> payload)
{
    // Must come before the first byte is looked at, which an empty payload does not have.
    if (payload.empty())
        return Malformed("an empty datagram");
    if (payload[0] == tavik::kGatewayCommand) {
        SimReading reading = ReadFieldCommand(payload, CommandRoute::Gateway);
        reading.route = CommandRoute::Gateway;
        return reading;
    }
    // Anything else is a CAN frame envelope for the bus behind the gateway.
    if (payload.size() < kEnvelopeHead)
        return Malformed("no CAN frame envelope (" + HexBytes(payload) + ")");
    // The identifier is sent high byte first: 00 00 06 14 becomes 0x614. The length check above
    // guarantees these four bytes and the count.
    std::uint32_t identifier = 0;
    for (std::size_t i = 0; i < 4; ++i)
        identifier = identifier << 8 | payload[i];
    const std::size_t count = payload[4];
    // The count must match what follows the head exactly: a datagram of 13 bytes must say 8. This
    // is checked before the identifier, so a broken envelope is malformed whichever device it was
    // for.
    if (count != payload.size() - kEnvelopeHead || count > tavik::kSerialFrameMaxBytes)
        return Malformed("a CAN frame envelope whose count " + std::to_string(count) + " is not its " +
                         std::to_string(payload.size() - kEnvelopeHead) + " bytes (" + HexBytes(payload) + ")");
    if (identifier != tavik::kFieldDeviceCanId) {
        SimReading reading;
        reading.status = SimReading::Status::Elsewhere;
        reading.route = CommandRoute::Envelope;
        char text[64];
        std::snprintf(text, sizeof text, "a CAN frame for identifier 0x%X, no device here", identifier);
        reading.words = text;
        return reading;
    }
    return ReadFieldCommand(payload.subspan(kEnvelopeHead), CommandRoute::Envelope);
}

SimReading ReadSerialFrameText(std::string_view frame)
{
    std::array<std::uint8_t, tavik::kSerialFrameMaxBytes> bytes{};
    const std::optional<std::size_t> count = ReadSerialFrameInto(frame, bytes);
    if (!count)
        return Malformed("no serial frame: " + PrintableBytes(frame));
    // Only the first *count bytes of the array belong to the frame.
    return ReadFieldCommand(std::span<const std::uint8_t>(bytes.data(), *count), CommandRoute::Serial);
}

void PieceCutter::Feed(std::string_view bytes, std::vector<Piece>& pieces)
{
    while (!bytes.empty()) {
        const std::size_t end = bytes.find(m_end);
        const std::string_view part = bytes.substr(0, end);
        if (m_text.size() < m_longest)
            m_text.append(part.substr(0, m_longest - m_text.size()));
        m_length += part.size();
        if (end == std::string_view::npos)
            return;
        pieces.push_back({std::move(m_text), m_length});
        m_text.clear();
        m_length = 0;
        bytes.remove_prefix(end + 1);
    }
}

SimAdapterDialogue::Answer SimAdapterDialogue::Take(std::string_view line)
{
    const std::string taken(1, kSlcanEnd);
    const std::string bell(1, kSlcanBell);
    Answer answer;
    answer.reply = taken;
    const auto refuse = [&](std::string words) {
        answer.reply = bell;
        answer.words = std::move(words);
        return answer;
    };
    // A line that is no command of the adapter's, or one with the wrong
    // shape ("O1", "Zgarbage", "s!!"), is refused as adapters refuse it.
    const auto garbled = [&] {
        answer.status = SimReading::Status::Unknown;
        return refuse("알 수 없는 어댑터 명령: " + PrintableBytes(line));
    };
    const auto digits = [&](std::size_t count, bool hex, char last) {
        if (line.size() != 1 + count)
            return false;
        for (const char c : line.substr(1))
            if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : c >= '0' && c <= last))
                return false;
        return true;
    };
    if (line.empty()) {
        answer.words = "(빈 줄)";
        return answer;
    }
    answer.words = DescribeSlcanLine(std::string(line) + kSlcanEnd);
    switch (line[0]) {
    case 'C':
        if (line.size() != 1)
            return garbled();
        if (!m_open)
            return refuse(answer.words + " (버스가 닫혀 있음)");
        m_open = false;
        return answer;
    case 'S':
        if (!digits(1, false, '8'))
            return garbled();
        if (m_open)
            return refuse(answer.words + " (버스가 열려 있음)");
        m_rate = static_cast<CanBitRate>(line[1] - '0');
        return answer;
    case 'O':
    case 'L':
        if (line.size() != 1)
            return garbled();
        if (m_open)
            return refuse(answer.words + " (버스가 이미 열려 있음)");
        m_open = true;
        return answer;
    case 'F':
        if (line.size() != 1)
            return garbled();
        if (!m_open)
            return refuse(answer.words + " (버스가 닫혀 있음)");
        answer.reply = "F" + Hex2(m_bell || m_noAck ? kBellFlags : 0) + taken;
        return answer;
    case 'V':
    case 'N':
        if (line.size() != 1)
            return garbled();
        answer.reply = (line[0] == 'V' ? "V1013" : "NSIM1") + taken;
        return answer;
    // Settings this adapter takes and has no use for: time stamps (Z0, Z1),
    // auto-poll (X0, X1), the filter's mode (W0 to W2), its code and mask
    // (M and m, 8 hex digits) and a bit timing (s, 4 hex digits).
    case 'Z':
    case 'X':
        return digits(1, false, '1') ? answer : garbled();
    case 'W':
        return digits(1, false, '2') ? answer : garbled();
    case 'M':
    case 'm':
        return digits(8, true, 0) ? answer : garbled();
    case 's':
        return digits(4, true, 0) ? answer : garbled();
    case 't': case 'T': case 'r': case 'R': {
        std::string why;
        const std::optional<SlcanFrame> frame = ReadSlcanFrame(line, why);
        if (!frame) {
            answer.status = SimReading::Status::Malformed;
            return refuse("잘못된 프레임: " + PrintableBytes(line) + " (" + why + ")");
        }
        if (!m_open)
            return refuse(answer.words + " (버스가 닫혀 있음)");
        if (m_bell)
            return refuse(answer.words + " (버스 오류)");
        if (m_noAck) {
            answer.status = SimReading::Status::Elsewhere;  // on the bus, taken by no node
            answer.words += " (응답하는 노드 없음)";
            return answer;
        }
        if (!frame->extended && !frame->remote && frame->identifier == tavik::kFieldDeviceCanId)
            answer.command = frame->data;
        else
            answer.status = SimReading::Status::Elsewhere;
        return answer;
    }
    default:
        return garbled();
    }
}
