#include "transport/telnet_com_port.h"

using namespace telnet;

namespace {

constexpr std::size_t kMostSubnegotiation = 64;  // the COM port option's answers are a few bytes

std::string Command(std::uint8_t verb, std::uint8_t option)
{
    return {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

std::string Subnegotiation(std::uint8_t request, std::string_view value)
{
    std::string text{static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(kComPort),
                     static_cast<char>(request)};
    text += TelnetEscaped(value);
    text += static_cast<char>(kIac);
    text += static_cast<char>(kSe);
    return text;
}

bool ClientTakes(std::uint8_t option) { return option == kBinary || option == kSuppressGoAhead || option == kComPort; }
bool ServerMay(std::uint8_t option) { return option == kBinary || option == kSuppressGoAhead; }

}  // namespace

std::string TelnetGreeting()
{
    return Command(kWill, kBinary) + Command(kDo, kBinary) + Command(kWill, kSuppressGoAhead) +
           Command(kDo, kSuppressGoAhead) + Command(kWill, kComPort);
}

std::string ComPortSettings(int baud, bool evenParity)
{
    const auto rate = static_cast<std::uint32_t>(baud);
    const char speed[4]{static_cast<char>(rate >> 24), static_cast<char>(rate >> 16), static_cast<char>(rate >> 8),
                        static_cast<char>(rate)};
    return Subnegotiation(kSetBaudRate, {speed, 4}) + Subnegotiation(kSetDataSize, std::string(1, 8)) +
           Subnegotiation(kSetParity, std::string(1, static_cast<char>(evenParity ? kParityEven : kParityNone))) +
           Subnegotiation(kSetStopSize, std::string(1, 1)) +
           Subnegotiation(kSetControl, std::string(1, static_cast<char>(kControlNoFlow)));
}

std::string TelnetEscaped(std::string_view data)
{
    std::string escaped;
    escaped.reserve(data.size());
    for (char c : data) {
        escaped += c;
        if (static_cast<std::uint8_t>(c) == kIac)
            escaped += c;
    }
    return escaped;
}

TelnetReader::TelnetReader()
{
    for (std::uint8_t greeted : {kBinary, kSuppressGoAhead})
        m_willSaid[greeted] = m_doSaid[greeted] = true;
    m_willSaid[kComPort] = true;
}

void TelnetReader::Negotiate(std::uint8_t verb, std::uint8_t option, std::string& replies)
{
    switch (verb) {
    case kDo:
        if (!ClientTakes(option)) {
            replies += Command(kWont, option);
        } else if (!m_willSaid[option]) {
            m_willSaid[option] = true;
            replies += Command(kWill, option);
        }
        break;
    case kDont:
        if (option == kComPort)
            m_comPort.refused = true;
        break;
    case kWill:
        if (!ServerMay(option)) {
            replies += Command(kDont, option);
        } else if (!m_doSaid[option]) {
            m_doSaid[option] = true;
            replies += Command(kDo, option);
        }
        break;
    case kWont: break;
    }
}

void TelnetReader::TakeSubnegotiation()
{
    if (m_sub.size() < 3 || static_cast<std::uint8_t>(m_sub[0]) != kComPort)
        return;
    const auto code = static_cast<std::uint8_t>(m_sub[1]);
    const auto byte = static_cast<std::uint8_t>(m_sub[2]);
    switch (code) {
    case kServerAnswer + kSetBaudRate:
        if (m_sub.size() >= 6)
            m_comPort.baud = (static_cast<std::uint32_t>(static_cast<std::uint8_t>(m_sub[2])) << 24) |
                             (static_cast<std::uint32_t>(static_cast<std::uint8_t>(m_sub[3])) << 16) |
                             (static_cast<std::uint32_t>(static_cast<std::uint8_t>(m_sub[4])) << 8) |
                             static_cast<std::uint8_t>(m_sub[5]);
        break;
    case kServerAnswer + kSetDataSize: m_comPort.dataSize = byte; break;
    case kServerAnswer + kSetParity: m_comPort.parity = byte; break;
    case kServerAnswer + kSetStopSize: m_comPort.stopSize = byte; break;
    case kServerAnswer + kSetControl: m_comPort.control = byte; break;
    default: break;  // line and modem state notices
    }
}

void TelnetReader::Take(std::string_view stream, std::string& data, std::string& replies)
{
    for (char c : stream) {
        const auto byte = static_cast<std::uint8_t>(c);
        switch (m_state) {
        case State::Data:
            if (byte == kIac)
                m_state = State::Command;
            else
                data += c;
            break;
        case State::Command:
            if (byte == kIac) {
                data += c;  // an escaped 255
                m_state = State::Data;
            } else if (byte == kDo || byte == kDont || byte == kWill || byte == kWont) {
                m_comPort.heardTelnet = true;
                m_verb = byte;
                m_state = State::Option;
            } else if (byte == kSb) {
                m_comPort.heardTelnet = true;
                m_sub.clear();
                m_state = State::Sub;
            } else {
                m_state = State::Data;  // NOP, go-ahead and the like say nothing of the line
            }
            break;
        case State::Option:
            Negotiate(m_verb, byte, replies);
            m_state = State::Data;
            break;
        case State::Sub:
            if (byte == kIac)
                m_state = State::SubCommand;
            else if (m_sub.size() < kMostSubnegotiation)
                m_sub += c;
            break;
        case State::SubCommand:
            if (byte == kSe) {
                TakeSubnegotiation();
                m_state = State::Data;
            } else {
                if (byte == kIac && m_sub.size() < kMostSubnegotiation)
                    m_sub += c;  // an escaped 255 inside
                m_state = State::Sub;
            }
            break;
        }
    }
}
