#include "capture/candump_encoder.h"

#include <array>
#include <cstring>
#include <optional>

#include "protocol/tavik_protocol.h"
#include "base/codec.h"

namespace {

// "00" to "99": the microseconds are written two digits a step, the three
// steps independent of each other.
constexpr std::array<char, 200> kTwoDigits = [] {
    std::array<char, 200> digits{};
    for (int i = 0; i < 100; ++i) {
        digits[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        digits[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return digits;
}();

void PutSixDigits(char* at, std::uint32_t value)
{
    std::memcpy(at, &kTwoDigits[2 * (value / 10000)], 2);
    std::memcpy(at + 2, &kTwoDigits[2 * (value / 100 % 100)], 2);
    std::memcpy(at + 4, &kTwoDigits[2 * (value % 100)], 2);
}

// " 614#": the field device's standard identifier as candump writes it, three
// upper-case hex digits, made from the protocol's one constant.
constexpr std::array<char, 5> kIdentifierField = {
    ' ', kUpperHexDigits[(tavik::kFieldDeviceCanId >> 8) & 0xF], kUpperHexDigits[(tavik::kFieldDeviceCanId >> 4) & 0xF],
    kUpperHexDigits[tavik::kFieldDeviceCanId & 0xF], '#'};
static_assert(tavik::kFieldDeviceCanId <= 0x7FF, "a standard identifier: three hex digits");

}  // namespace

void CandumpEncoder::Add(const TrafficEvent& event, std::string& out)
{
    std::span<const std::uint8_t> command;
    if (!FieldDeviceCommandOnBus(event, command))
        return;
    const std::size_t digits = 2 * command.size();
    const std::string& name = m_names.For(event);
    const std::int64_t micros = MicrosOf(event);
    const auto whole = static_cast<std::uint64_t>(micros < 0 ? 0 : micros);
    if (whole / 1000000 != m_second) {
        m_second = whole / 1000000;
        m_lineHead = "(";
        AppendDecimal(m_lineHead, m_second);
        m_lineHead += '.';
    }
    // The line is put together in place, in one growth of the output.
    const std::size_t start = out.size();
    out.resize(start + m_lineHead.size() + 8 + name.size() + 5 + digits + 3);
    char* at = out.data() + start;
    std::memcpy(at, m_lineHead.data(), m_lineHead.size());
    at += m_lineHead.size();
    PutSixDigits(at, static_cast<std::uint32_t>(whole % 1000000));
    at += 6;
    *at++ = ')';
    *at++ = ' ';
    std::memcpy(at, name.data(), name.size());
    at += name.size();
    std::memcpy(at, kIdentifierField.data(), kIdentifierField.size());
    at += kIdentifierField.size();
    at = PutCanCommandDigits(command, at);
    std::memcpy(at, event.kind == TrafficKind::Received ? " R\n" : " T\n", 3);
}
