#include "commandset/apply_run.h"

#include "commandset/apply_report.h"

#include <algorithm>

namespace {

// The longest a Poll sends before it gives the window its turn back.
constexpr std::chrono::milliseconds kTurn{20};
// Gateways' names looked up at once, ahead of their devices.
constexpr std::size_t kLookupsAtOnce = 32;

}  // namespace

// Keeps what the serial thread reports until the caller's thread passes it on.
class ApplyRun::QueuedObserver : public ITrafficObserver {
public:
    void Record(const TrafficReport& report) override
    {
        TrafficEvent event = EventOf(report);
        const std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }

    void PassOn(ITrafficObserver* to)
    {
        std::vector<TrafficEvent> events;
        {
            const std::lock_guard lock(m_mutex);
            events.swap(m_events);
        }
        if (to == nullptr)
            return;
        for (const TrafficEvent& event : events)
            to->Record(TrafficReport{.time = event.time,
                                     .kind = event.kind,
                                     .route = event.route,
                                     .address = event.peer.address,
                                     .port = event.peer.port,
                                     .com = event.peer.com,
                                     .device = event.peer.device,
                                     .bytes = event.bytes,
                                     .command = event.command,
                                     .written = event.written,
                                     .note = event.note});
    }

private:
    std::mutex m_mutex;
    std::vector<TrafficEvent> m_events;
};

std::string_view StateWords(ApplyRun::State state)
{
    switch (state) {
    case ApplyRun::State::Waiting: return "대기";
    case ApplyRun::State::Sending: return "보내는 중";
    case ApplyRun::State::Sent: return "보냄";
    case ApplyRun::State::Failed: return "실패";
    case ApplyRun::State::Cancelled: return "취소";
    }
    return {};
}

ApplyRun::ApplyRun(ApplyJob job, Mode mode, IDeviceLinks& links, ITrafficObserver* observer, int serialBaud,
                     std::chrono::milliseconds answerWait)
    : m_job(std::move(job)),
      m_mode(mode),
      m_links(links),
      m_observer(observer),
      m_serialBaud(serialBaud),
      m_queued(std::make_unique<QueuedObserver>()),
      m_answerWait(answerWait),
      m_watch(observer),
      m_sender(links, &m_watch)
{
    // The gateways' answers and the system's errors reach the watch from the
    // window's endpoint, whose own observer (the log) is told them already.
    m_sender.WatchEvidence(&m_watch);
    m_links.WatchEndpoint(&m_watch.Onlooker());
    for (ApplyDevice& device : m_job.devices) {
        if (const auto dotted = ParseDottedIPv4(device.target.text); dotted && mode == Mode::AllAtOnce)
            m_gateways.emplace(AddressKey(*dotted), m_devices.size());
        m_devices.push_back({std::move(device), State::Waiting, {}, {}, Evidence::None, std::nullopt});
    }
    m_job.devices.clear();
}

ApplyRun::~ApplyRun()
{
    m_links.WatchEndpoint(nullptr);
    m_stopWaiting = true;
    if (m_serial.valid())
        m_serial.wait();  // the frame being written is finished, never cut
    m_queued->PassOn(m_observer);
}

bool ApplyRun::Done() const { return !m_busy && m_next == m_devices.size() && !AwaitsEvidence(); }

bool ApplyRun::AwaitsEvidence() const
{
    // A cancelled run waits for nothing more: what came back by then is shown.
    if (m_cancelled)
        return false;
    // Evidence in but not yet shown is awaited too: the next Poll shows it.
    const bool untaken = std::any_of(m_devices.begin(), m_devices.end(), [this](const Device& device) {
        return device.ticket && device.evidence == Evidence::Silent && m_watch.Of(*device.ticket) != Evidence::Silent;
    });
    return untaken ||
           (m_watch.Outstanding() > 0 && std::chrono::steady_clock::now() < m_lastGatewaySent + m_answerWait);
}

bool ApplyRun::TakeEvidence()
{
    if (m_watch.Outstanding() == 0 && std::none_of(m_devices.begin(), m_devices.end(), [](const Device& device) {
            return device.ticket && device.evidence == Evidence::Silent;
        }))
        return false;
    m_sender.AwaitEvidence(std::chrono::milliseconds(0));  // reads what waits, without waiting
    bool changed = false;
    for (Device& device : m_devices) {
        if (!device.ticket || device.evidence != Evidence::Silent)
            continue;
        const Evidence now = m_watch.Of(*device.ticket);
        if (now == Evidence::Silent)
            continue;
        device.evidence = now;
        if (now == Evidence::Unreachable) {
            device.state = State::Failed;
            device.reason = m_watch.Why(*device.ticket);
        }
        changed = true;
    }
    return changed;
}

bool ApplyRun::AwaitsNext() const
{
    return m_mode == Mode::OneAtATime && !m_busy && m_next < m_devices.size() && m_released == m_next;
}

bool ApplyRun::Next()
{
    if (!AwaitsNext())
        return false;
    ++m_released;
    return true;
}

void ApplyRun::Cancel()
{
    m_cancelled = true;
    m_stopWaiting = true;
    for (std::size_t i = m_next; i < m_devices.size(); ++i) {
        m_devices[i].state = State::Cancelled;
        m_devices[i].reason = "취소되어 보내지 않음";
        m_devices[i].time = std::chrono::system_clock::now();
    }
    m_next = m_devices.size();
}

void ApplyRun::Finish(std::size_t index, DeviceSendResult result)
{
    Device& device = m_devices[index];
    device.state = result.Sent() ? State::Sent : State::Failed;
    if (result.ticket) {
        device.ticket = result.ticket;
        device.evidence = Evidence::Silent;
        m_lastGatewaySent = std::chrono::steady_clock::now();
    }
    device.reason = std::move(result.reason);
    device.time = std::chrono::system_clock::now();
    m_busy.reset();
}

void ApplyRun::Begin(std::size_t index)
{
    Device& device = m_devices[index];
    device.state = State::Sending;
    const Target& target = device.device.target;
    if (target.link != LinkKind::Gateway) {
        m_busy = index;
        // An adapter's bus runs at the rate the port settings mark its port with.
        m_serial = std::async(std::launch::async, [this, to = DeviceOf(target, std::nullopt, m_serialBaud, std::nullopt),
                                                   commands = device.device.commands] {
            EvidenceWatch watch(m_queued.get());
            DeviceSender onItsThread(m_links, &watch);
            onItsThread.WatchEvidence(&watch);
            SerialOutcome outcome{onItsThread.Send(to, commands), Evidence::None, {}};
            onItsThread.AwaitEvidence(m_answerWait, [this] { return m_stopWaiting.load(); });
            if (outcome.result.ticket) {
                outcome.evidence = watch.Of(*outcome.result.ticket);
                outcome.why = watch.Why(*outcome.result.ticket);
                outcome.result.ticket.reset();  // taken here: the caller's watch knows nothing of it
            }
            return outcome;
        });
        return;
    }
    if (const auto dotted = ParseDottedIPv4(target.text)) {
        Finish(index, m_sender.Send(DeviceOf(target, dotted, m_serialBaud, std::nullopt), device.device.commands));
        return;
    }
    AskAhead();
    if (const auto answer = m_answers.find(target.text); answer != m_answers.end()) {
        SendNamed(index, answer->second);
        return;
    }
    m_busy = index;
}

void ApplyRun::AskAhead()
{
    for (; m_askedUpTo < m_devices.size() && m_asking < kLookupsAtOnce; ++m_askedUpTo) {
        const Target& target = m_devices[m_askedUpTo].device.target;
        if (target.link != LinkKind::Gateway || ParseDottedIPv4(target.text) || !m_asked.insert(target.text).second)
            continue;
        m_lookups.Start(target.text, {}, 1);
        ++m_asking;
    }
}

void ApplyRun::SendNamed(std::size_t index, const HostLookups::Outcome& answer)
{
    const ApplyDevice& device = m_devices[index].device;
    std::optional<in_addr> address = answer.address;
    std::string failure = answer.failure;
    if (address)
        if (const std::string fault = GatewayAddressFault(*address); !fault.empty()) {
            failure = "resolves to " + DottedAddress(*address) + ", which " + fault;
            address.reset();
        }
    const ::Device to = DeviceOf(device.target, address, m_serialBaud, std::nullopt);
    if (!address) {
        const std::string reason = "host name: " + failure + "; nothing sent";
        m_sender.RecordFailure(to, reason);
        Finish(index, DeviceSendResult::Failed(reason));
        return;
    }
    if (m_mode == Mode::AllAtOnce) {
        const auto [known, added] = m_gateways.emplace(AddressKey(*address), index);
        if (!added && known->second != index) {
            const std::string reason = "the same gateway as " + m_devices[known->second].device.target.text +
                                       " (" + DottedAddress(*address) + "), named twice; nothing sent";
            m_sender.RecordFailure(to, reason);
            Finish(index, DeviceSendResult::Failed(reason));
            return;
        }
    }
    Finish(index, m_sender.Send(to, device.commands));
}

// Answers to the names asked; the device waiting for one is sent once it has it.
bool ApplyRun::CollectNames()
{
    for (HostLookups::Outcome& outcome : m_lookups.Collect()) {
        --m_asking;
        const std::string name = outcome.name;
        m_answers[name] = std::move(outcome);
    }
    AskAhead();
    if (!m_busy || m_serial.valid())
        return false;
    const auto answer = m_answers.find(m_devices[*m_busy].device.target.text);
    if (answer == m_answers.end())
        return false;
    SendNamed(*m_busy, answer->second);
    return true;
}

bool ApplyRun::Poll()
{
    bool changed = TakeEvidence();
    m_queued->PassOn(m_observer);
    if (m_busy && m_serial.valid() && m_serial.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        m_queued->PassOn(m_observer);
        const std::size_t index = *m_busy;
        SerialOutcome outcome = m_serial.get();
        Finish(index, std::move(outcome.result));
        Device& device = m_devices[index];
        device.evidence = outcome.evidence;
        if (outcome.evidence == Evidence::Unreachable) {
            device.state = State::Failed;
            device.reason = outcome.why;
        }
        changed = true;
    } else if (m_asking > 0 || m_busy) {
        changed = CollectNames();
    }
    // Datagrams go out at once, device after device, until one has to wait
    // or the turn is over.
    const auto turnEnds = std::chrono::steady_clock::now() + kTurn;
    while (!m_busy && m_next < m_devices.size() && !m_cancelled) {
        if (m_mode == Mode::OneAtATime && m_released == m_next)
            break;
        Begin(m_next++);
        changed = true;
        if (std::chrono::steady_clock::now() >= turnEnds)
            break;
    }
    return changed;
}

std::string ApplyRun::Report() const
{
    std::string report = ReportHeader(m_job.columns);
    for (const Device& device : m_devices) {
        if (device.state == State::Waiting || device.state == State::Sending)
            continue;
        const std::string_view result = device.state == State::Sent     ? "sent"
                                        : device.state == State::Failed ? "failed"
                                                                        : "cancelled";
        report += ReportRow(device.device.target.text, device.device.values, result, EvidenceName(device.evidence),
                            device.time, device.reason);
    }
    return report;
}
