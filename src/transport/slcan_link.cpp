#include "transport/slcan_link.h"

#include "base/hot_path.h"
#include "transport/serial_platform.h"

SlcanLink::SlcanLink(const SerialPortName& port, int baud, CanBitRate rate, ITrafficObserver* observer)
    : SerialPortLink(port, baud, observer), m_rate(rate)
{
    m_port.route = CommandRoute::Can;
    m_port.evenParity = false;
    m_port.input = [this](std::string_view bytes) { TakeInput(bytes); };
}

SlcanLink::~SlcanLink() { Close(); }

bool SlcanLink::Open()
{
    if (IsOpen())
        return true;
    m_reader = SlcanReader();
    m_answers.clear();
    m_unanswered.clear();
    m_refusals = 0;
    m_acknowledges = true;
    if (!SerialPortLink::Open())
        return false;
    const auto giveUp = [this](const std::string& why) {
        m_inDialogue = false;
        m_answers.clear();
        CloseSerialPort(m_port);
        m_port.failure = why;
        return false;
    };
    // The bit rate first: an adapter whose bus is closed takes it. One that
    // refuses it may have its bus open from an earlier run: closed, and the
    // rate said again. So a bus already closed is never asked to close.
    const std::string rate = SlcanSetRate(m_rate);
    const std::string rateName(CanBitRateName(m_rate));
    const std::string rateSaid = rate.substr(0, rate.size() - 1);
    const auto noAnswer = [](const std::string& said) {
        return "no answer to " + said + " within " + std::to_string(kAnswerWait.count()) +
               " ms: is this a CAN adapter speaking slcan?";
    };
    m_inDialogue = true;
    std::optional<SlcanAnswer::Kind> answer;
    if (!Say(rate))
        return giveUp(m_port.failure);
    if (!(answer = AwaitAnswer()))
        return giveUp(m_port.lost ? m_port.failure : noAnswer(rateSaid));
    if (*answer == SlcanAnswer::Kind::Refused) {
        if (!Say(kSlcanClose))
            return giveUp(m_port.failure);
        AwaitAnswer();
        if (!Say(rate))
            return giveUp(m_port.failure);
        if (!(answer = AwaitAnswer()))
            return giveUp(m_port.lost ? m_port.failure : noAnswer(rateSaid));
        if (*answer == SlcanAnswer::Kind::Refused)
            return giveUp("the adapter refused the bit rate " + rateName + " (" + rateSaid + ")");
    }
    if (!Say(kSlcanOpen))
        return giveUp(m_port.failure);
    if (!(answer = AwaitAnswer()))
        return giveUp(m_port.lost ? m_port.failure : noAnswer("O"));
    if (*answer == SlcanAnswer::Kind::Refused)
        return giveUp("the adapter refused to open the bus (O)");
    m_inDialogue = false;
    m_busOpen = true;
    m_port.failure.clear();
    return true;
}

MORVANE_HOT_PATH bool SlcanLink::Say(std::string_view line)
{
    return SerialPortLink::Send(CommandRoute::Can, {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
}

MORVANE_HOT_PATH bool SlcanLink::Send(CommandRoute route, std::span<const std::uint8_t> wire)
{
    (void)route;  // an adapter carries one route
    const std::string_view line(reinterpret_cast<const char*>(wire.data()), wire.size());
    // With as many on their way as the adapter holds, what it has answered
    // is read (all of it at once) before another goes.
    while (m_unanswered.size() >= kMostUnanswered)
        if (!AwaitOldest())
            break;
    if (!Say(line))
        return false;
    ++m_framesSinceSettle;
    if (m_acknowledges) {
        Unanswered& waiting = m_unanswered.push_back();
        waiting.Keep(line);
        waiting.flags = false;
    }
    return true;
}

std::optional<SlcanAnswer::Kind> SlcanLink::AwaitAnswer()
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

bool SlcanLink::AwaitOldest()
{
    const std::size_t waiting = m_unanswered.size();
    const auto deadline = std::chrono::steady_clock::now() + kFrameAnswerWait;
    while (m_unanswered.size() >= waiting && !m_unanswered.empty()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (!IsOpen() || (left > 0 && WaitSerialInput(m_port, static_cast<int>(left)) && !ReadSerialInput(m_port)))
            return false;  // the device has gone; Lost() says so
        if (left <= 0) {
            // No answer: this adapter does not acknowledge frames. What it
            // was sent went; nothing waits for it again.
            const bool askedFlags = m_unanswered.front().flags;
            if (askedFlags)
                Refused(m_unanswered.front().Line(), {});
            else
                m_acknowledges = false;
            m_unanswered.clear();
            return false;
        }
    }
    return true;
}

void SlcanLink::Refused(std::string_view line, const std::string& flags)
{
    ++m_refusals;
    m_refusal = "the adapter refused the frame (BELL)" + (flags.empty() ? std::string() : ": " + flags);
    ReportSerialEvent(m_port, TrafficKind::Failed, line, line.size(), m_refusal);
}

MORVANE_HOT_PATH void SlcanLink::TakeAnswer(const SlcanAnswer& answer)
{
    const bool flags = answer.kind == SlcanAnswer::Kind::Flags;
    if (m_unanswered.empty() && flags && m_awaitingFlags) {
        m_flagsSaid = answer.flags;
        return;
    }
    if (m_unanswered.empty()) {
        // Kept only for the set-up dialogue waiting for it; an answer nothing
        // awaits (an adapter that chatters CRs or BELLs) was logged and goes.
        if (!flags && m_inDialogue && m_answers.size() < kMostUnanswered)
            m_answers.push_back(answer.kind);
        return;
    }
    Unanswered& oldest = m_unanswered.front();
    if (oldest.flags) {
        // The flags asked after a refusal, or the adapter would not say them.
        Refused(oldest.Line(), flags ? SlcanFlagWords(answer.flags) : std::string());
        m_unanswered.pop_front();
        return;
    }
    if (answer.kind != SlcanAnswer::Kind::Refused) {
        m_unanswered.pop_front();
        return;  // CR or z: the frame went
    }
    // Refused: the status flags say why. Asked now, their answer comes after
    // the answers to every frame already on its way: the refused frame waits
    // for it behind them, and is told when it comes.
    Unanswered refused = oldest;
    m_unanswered.pop_front();
    if (!Say(kSlcanAskFlags)) {
        Refused(refused.Line(), {});
        return;
    }
    refused.flags = true;
    m_unanswered.push_back() = refused;
}

bool SlcanLink::Settle()
{
    while (!m_unanswered.empty() && AwaitOldest()) {
    }
    // What the adapter said last is read too: one that has gone (pulled,
    // its line hung up) took nothing for sure, whatever it answered before.
    if (IsOpen() && !m_port.lost)
        ReadSerialInput(m_port);
    if (m_port.lost || !IsOpen()) {
        const std::string why = m_port.failure.empty() ? "the port closed" : m_port.failure;
        m_port.failure = "the adapter went away before the frames were done (" + why + ")";
        m_unanswered.clear();
        m_refusals = 0;
        return false;
    }
    const bool clean = m_refusals == 0;
    if (!clean)
        m_port.failure = m_refusals == 1 ? m_refusal
                                         : std::to_string(m_refusals) + " frames refused, the last: " + m_refusal;
    else if (m_framesSinceSettle > 0)
        CheckBusAcknowledged();
    m_framesSinceSettle = 0;
    m_refusals = 0;
    return clean;
}

void SlcanLink::CheckBusAcknowledged()
{
    // An adapter whose bus has no node on it takes each frame, yet no node
    // acknowledges any: its status flags say so. That is told as the word
    // that the frames reached no device; an adapter that gives no flags
    // within the bound leaves its devices' evidence to what they say.
    m_flagsSaid.reset();
    m_awaitingFlags = true;
    if (Say(kSlcanAskFlags)) {
        const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
        while (!m_flagsSaid && IsOpen() && !m_port.lost) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0 || (WaitSerialInput(m_port, static_cast<int>(left)) && !ReadSerialInput(m_port)))
                break;
        }
    }
    m_awaitingFlags = false;
    if (!m_flagsSaid || (*m_flagsSaid & kNoAcknowledgeFlags) == 0 || m_port.observer == nullptr)
        return;
    const std::string note = "could not be reached: no node on the bus acknowledged the frames (the adapter's flags: " +
                             SlcanFlagWords(*m_flagsSaid) + ")";
    m_port.observer->Record(TrafficReport{.time = std::chrono::system_clock::now(),
                                          .kind = TrafficKind::Failed,
                                          .route = m_port.route,
                                          .com = m_port.number,
                                          .device = m_port.device,
                                          .note = note,
                                          .unreachable = true});
}

namespace {

// An answer as it came, with its end. The short answers every frame gets
// are spelled without building a string.
std::string_view AnswerLine(const SlcanAnswer& answer, std::string& built)
{
    static constexpr char kTakenLine[] = {kSlcanEnd};
    static constexpr char kRefusedLine[] = {kSlcanBell};
    switch (answer.kind) {
    case SlcanAnswer::Kind::Taken:
        if (answer.text.empty())
            return {kTakenLine, 1};
        break;
    case SlcanAnswer::Kind::Refused: return {kRefusedLine, 1};
    default: break;
    }
    built.assign(answer.text).push_back(kSlcanEnd);
    return built;
}

}  // namespace

MORVANE_HOT_PATH void SlcanLink::TakeInput(std::string_view bytes)
{
    m_readAt = std::chrono::system_clock::now();
    m_reader.Feed({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, *this);
}

MORVANE_HOT_PATH void SlcanLink::Take(const SlcanAnswer& answer)
{
    // Each line whole as it came, with its end; a line too long for any
    // answer keeps its first characters, and the note says how many came.
    ReportSerialEvent(m_port, TrafficKind::Received, AnswerLine(answer, m_lineBuilt), 0, answer.why, m_readAt);
    switch (answer.kind) {
    case SlcanAnswer::Kind::Taken:
    case SlcanAnswer::Kind::FrameSent:
    case SlcanAnswer::Kind::Refused:
    case SlcanAnswer::Kind::Flags: TakeAnswer(answer); break;
    default: break;
    }
}

bool SlcanLink::Poll()
{
    if (!ReadSerialInput(m_port)) {
        m_busOpen = false;
        return false;
    }
    return true;
}

void SlcanLink::Close()
{
    if (IsOpen() && !m_port.lost)
        Settle();
    m_unanswered.clear();
    m_inDialogue = true;
    if (IsOpen() && m_busOpen && !m_port.lost && Say(kSlcanClose))
        AwaitAnswer();
    m_inDialogue = false;
    m_answers.clear();
    m_busOpen = false;
    CloseSerialPort(m_port);
}

std::string SlcanLink::Name() const
{
    const std::string rate = ", CAN adapter at " + std::string(CanBitRateName(m_rate));
    return (m_port.number != 0 ? "COM" + std::to_string(m_port.number) + " (" + m_port.device + ")" : m_port.device) +
           rate;
}
