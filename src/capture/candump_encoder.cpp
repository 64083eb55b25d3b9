#include "capture/candump_encoder.h"

#include <cstring>

#include "protocol/tavik_protocol.h"

void CCandumpEncoder::Add(const TrafficEvent& event, std::string& out)
{
    const std::optional<CanCommand> command = CanCommandOf(event);
    if (!command)
        return;
    // The line is put together in place and appended once: a log of a
    // hundred thousand frames is written in the time of copying it.
    const std::string& name = m_names.For(event);
    const std::int64_t micros = MicrosOf(event);
    const auto whole = static_cast<std::uint64_t>(micros < 0 ? 0 : micros);
    if (whole / 1000000 != m_second) {
        m_second = whole / 1000000;
        m_secondText.clear();
        AppendDecimal(m_secondText, m_second);
    }
    static_assert(tavik::kFieldDeviceCanId == 0x614, "the identifier below is written as text");
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::size_t start = out.size();
    out.resize(start + 1 + m_secondText.size() + 9 + name.size() + 5 + 2 * command->count + 3);
    char* at = out.data() + start;
    *at++ = '(';
    std::memcpy(at, m_secondText.data(), m_secondText.size());
    at += m_secondText.size();
    *at++ = '.';
    auto fraction = static_cast<std::uint32_t>(whole % 1000000);
    for (int i = 5; i >= 0; --i, fraction /= 10)
        at[i] = static_cast<char>('0' + fraction % 10);
    at += 6;
    *at++ = ')';
    *at++ = ' ';
    std::memcpy(at, name.data(), name.size());
    at += name.size();
    std::memcpy(at, " 614#", 5);
    at += 5;
    for (std::size_t i = 0; i < command->count; ++i) {
        *at++ = kDigits[command->data[i] >> 4];
        *at++ = kDigits[command->data[i] & 0x0F];
    }
    std::memcpy(at, event.kind == TrafficKind::Received ? " R\n" : " T\n", 3);
}
