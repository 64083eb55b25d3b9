#include "transport/slcan_link.h"

#include "transport/serial_platform.h"

CSlcanLink::CSlcanLink(const SerialPortName& port, int baud, CanBitRate rate, ITrafficObserver* observer)
    : CSerialLink(port, baud, observer), m_rate(rate)
{
    m_port.route = CommandRoute::Can;
    m_port.evenParity = false;
    m_port.input = [this](std::string_view bytes) { TakeInput(bytes); };
}

CSlcanLink::~CSlcanLink() { Close(); }

bool CSlcanLink::Open()
{
    if (IsOpen())
        return true;
    m_reader = CSlcanReader();
    m_answers.clear();
    if (!CSerialLink::Open())
        return false;
    const auto giveUp = [this](const std::string& why) {
        CloseSerialPort(m_port);
        m_port.failure = why;
        return false;
    };
    // The bus may be open from an earlier run: closed first, which an
    // adapter with a closed bus refuses; either answer will do.
    if (!Say(kSlcanClose))
        return giveUp(m_port.failure);
    AwaitAnswer();
    const std::string rate = SlcanSetRate(m_rate);
    const std::string rateName(CanBitRateName(m_rate));
    for (const std::string_view line : {std::string_view(rate), kSlcanOpen}) {
        const std::string said(line.substr(0, line.size() - 1));
        if (!Say(line))
            return giveUp(m_port.failure);
        const auto answer = AwaitAnswer();
        if (!answer)
            return giveUp("no answer to " + said + " within " + std::to_string(kAnswerWait.count()) +
                          " ms: is this a CAN adapter speaking slcan?");
        if (*answer == SlcanAnswer::Kind::Refused)
            return giveUp(line == kSlcanOpen ? "the adapter refused to open the bus (O)"
                                             : "the adapter refused the bit rate " + rateName + " (" + said + ")");
    }
    m_busOpen = true;
    m_port.failure.clear();
    return true;
}

bool CSlcanLink::Say(std::string_view line)
{
    return CSerialLink::Send(CommandRoute::Can, {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
}

bool CSlcanLink::Send(CommandRoute route, std::span<const std::uint8_t> wire)
{
    (void)route;  // an adapter carries one route
    const std::string_view line(reinterpret_cast<const char*>(wire.data()), wire.size());
    m_answers.clear();
    if (!Say(line))
        return false;
    const auto answer = AwaitAnswer();
    // An adapter that does not acknowledge frames says nothing when one went.
    if (answer != SlcanAnswer::Kind::Refused)
        return true;
    const std::string flags = AskFlags();
    m_port.failure = "the adapter refused the frame (BELL)" + (flags.empty() ? std::string() : ": " + flags);
    ReportSerialEvent(m_port, TrafficKind::Failed, line, line.size(), m_port.failure);
    return false;
}

std::optional<SlcanAnswer::Kind> CSlcanLink::AwaitAnswer()
{
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    while (m_answers.empty()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || !IsOpen())
            return std::nullopt;
        if (WaitSerialInput(m_port, static_cast<int>(left)) && !ReadSerialInput(m_port))
            return std::nullopt;  // the device has gone; Lost() says so
    }
    const SlcanAnswer::Kind answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::string CSlcanLink::AskFlags()
{
    m_flags.reset();
    if (!Say(kSlcanAskFlags))
        return {};
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    while (!m_flags) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || !IsOpen() || (WaitSerialInput(m_port, static_cast<int>(left)) && !ReadSerialInput(m_port)))
            return {};
    }
    return SlcanFlagWords(*m_flags);
}

void CSlcanLink::TakeInput(std::string_view bytes)
{
    std::vector<SlcanAnswer> answers;
    m_reader.Feed({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, answers);
    for (const SlcanAnswer& answer : answers) {
        switch (answer.kind) {
        case SlcanAnswer::Kind::Taken:
        case SlcanAnswer::Kind::FrameSent:
        case SlcanAnswer::Kind::Refused: m_answers.push_back(answer.kind); break;
        case SlcanAnswer::Kind::Flags: m_flags = answer.flags; break;
        default: break;
        }
        // Each line whole as it came, with its end; a line too long for any
        // answer keeps its first characters, and the note says how many came.
        const std::string line = answer.kind == SlcanAnswer::Kind::Refused ? std::string(1, kSlcanBell)
                                                                            : answer.text + kSlcanEnd;
        ReportSerialEvent(m_port, TrafficKind::Received, line, 0, answer.why);
    }
}

bool CSlcanLink::Poll()
{
    if (!ReadSerialInput(m_port)) {
        m_busOpen = false;
        return false;
    }
    return true;
}

void CSlcanLink::Close()
{
    if (IsOpen() && m_busOpen && !m_port.lost && Say(kSlcanClose))
        AwaitAnswer();
    m_busOpen = false;
    CloseSerialPort(m_port);
}

std::string CSlcanLink::Name() const
{
    const std::string rate = ", CAN adapter at " + std::string(CanBitRateName(m_rate));
    return (m_port.number != 0 ? "COM" + std::to_string(m_port.number) + " (" + m_port.device + ")" : m_port.device) +
           rate;
}
