#include "send/device_sender.h"

#include <chrono>
#include <thread>

#include "base/hot_path.h"
#include "transport/serial_port.h"

namespace {

// The table of links, one maker for each kind of link, in LinkKind's order.
using LinkMaker = std::unique_ptr<IDeviceLink> (*)(IDeviceLinks&, const Device&, CanBitRate, ITrafficObserver*);
constexpr std::array<LinkMaker, 3> kLinkMakers{
    [](IDeviceLinks& links, const Device& device, CanBitRate, ITrafficObserver* observer) {
        return links.ToGateway(device.address, observer);
    },
    [](IDeviceLinks& links, const Device& device, CanBitRate, ITrafficObserver* observer) {
        return links.ToSerialPort(device.port, device.baud, observer);
    },
    [](IDeviceLinks& links, const Device& device, CanBitRate rate, ITrafficObserver* observer) {
        return links.ToCanAdapter(device.port, device.baud, rate, observer);
    },
};

// The plan on a link: its copies back to back, each told to the link's
// observer as sent or failed. False when one failed; the link says why.
MORVANE_HOT_PATH bool SendPlanned(IDeviceLink& link, const SendPlan& plan, AfterFailedCopy after)
{
    const int sent = link.SendCopies(plan.route, plan.wire, plan.copies);
    if (sent >= plan.copies)
        return true;
    // Copy `sent` failed; the window still tries each after it.
    if (after == AfterFailedCopy::GoOn)
        for (int copy = sent + 1; copy < plan.copies; ++copy)
            link.Send(plan.route, plan.wire);
    return false;
}

// The bus rate an adapter's link runs at: the one asked for, else the one the
// port settings mark its COM port with.
std::optional<CanBitRate> RateOf(const Device& device)
{
    if (device.rate)
        return device.rate;
    return device.port.com != 0 ? CanAdapterRateOf(device.port.com) : std::nullopt;
}

// Whether a kept link was made for this device (its rate as asked: the
// port settings' mark is read when the link is made, not at every send).
MORVANE_HOT_PATH bool SameEnd(const Device& a, const Device& b)
{
    if (a.link != b.link)
        return false;
    if (a.link == LinkKind::Gateway)
        return a.address.s_addr == b.address.s_addr;
    return a.port.com == b.port.com && a.baud == b.baud && a.rate == b.rate && a.port.path == b.port.path;
}

}  // namespace

MORVANE_HOT_PATH IDeviceLink* DeviceSender::LinkFor(const Device& device)
{
    KeptLink& kept = m_kept[Index(device.link)];
    if (kept.link && SameEnd(kept.made, device))
        return kept.link.get();
    if (kept.link)
        kept.link->Close();
    kept.link.reset();
    CanBitRate rate = CanBitRate::k500;
    if (device.link == LinkKind::CanAdapter) {
        const std::optional<CanBitRate> marked = RateOf(device);
        if (!marked) {
            m_failure = "no CAN bit rate for the adapter: mark its port as a CAN adapter in the port settings (" +
                        CanBitRateNames() + ")";
            return nullptr;
        }
        rate = *marked;
    }
    kept.link = kLinkMakers[Index(device.link)](*m_links, device, rate, m_observer);
    kept.made = device;
    return kept.link.get();
}

MORVANE_HOT_PATH bool DeviceSender::Open(const Device& device)
{
    IDeviceLink* link = LinkFor(device);
    if (link == nullptr)
        return false;
    if (link->IsOpen() && !link->Lost())
        return true;
    if (link->Open())
        return true;
    m_failure = link->Failure();
    return false;
}

std::string DeviceSender::PortName(const Device& device, const IDeviceLink& link)
{
    if (device.link == LinkKind::Gateway)
        return {};
    return device.port.com != 0 ? device.name + " (" + link.Device() + ")" : link.Device();
}

MORVANE_HOT_PATH DeviceSendResult DeviceSender::Send(const Device& device, std::span<const SendPlan> commands,
                                                      SendOptions options)
{
    if (!Open(device)) {
        IDeviceLink* link = Kept(device.link);
        const std::string name = link != nullptr ? PortName(device, *link) : std::string();
        const std::string reason = (name.empty() ? "" : name + ": ") + m_failure + "; nothing sent";
        RecordFailure(device, reason);
        if (link != nullptr && options.closeAfter)
            Close(device.link);
        return DeviceSendResult::Failed(reason);
    }
    IDeviceLink& link = *Kept(device.link);
    // "COM3 (/dev/ttyUSB0): " before a port's reasons, made only for one.
    const auto prefix = [&] {
        const std::string name = PortName(device, link);
        return name.empty() ? name : name + ": ";
    };
    DeviceSendResult result;
    // Expected before the first command goes: an answer may come at once.
    std::optional<std::size_t> ticket;
    if (m_watch != nullptr)
        ticket = m_watch->Expect(device);
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (!SendPlanned(link, commands[i], options.afterFailedCopy)) {
            result = DeviceSendResult::Failed("step " + std::to_string(i + 1) + ": " + prefix() + link.Failure());
            if (options.afterFailedCopy == AfterFailedCopy::Stop)
                break;
        }
    if (options.closeAfter && device.link != LinkKind::Gateway) {
        // What the device refused after the send went on (an adapter's answers) fails it too.
        if (!link.Settle() && result.Sent())
            result = DeviceSendResult::Failed(prefix() + link.Failure());
        if (m_watch != nullptr && result.Sent() && !link.Lost())
            m_listening.push_back(std::move(m_kept[Index(device.link)].link));
        else
            Close(device.link);
    }
    if (ticket && result.Sent())
        result.ticket = ticket;
    else if (ticket)
        m_watch->Forget(*ticket, device);
    return result;
}

DeviceSender::~DeviceSender()
{
    CloseAll();
    for (const std::unique_ptr<IDeviceLink>& link : m_listening)
        link->Close();
}

void DeviceSender::AwaitEvidence(std::chrono::milliseconds wait, const std::function<bool()>& stopped)
{
    // Read in short turns: a gateway's answers and errors come to the
    // program's one endpoint, a wired device's bytes to its own port.
    constexpr std::chrono::milliseconds kTurn{5};
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (IDeviceLink* gateway = Kept(LinkKind::Gateway))
            gateway->Poll();
        for (const std::unique_ptr<IDeviceLink>& link : m_listening)
            if (link->IsOpen() && !link->Poll())
                link->Close();
        if (m_watch == nullptr || m_watch->Outstanding() == 0 || std::chrono::steady_clock::now() >= deadline ||
            (stopped && stopped()))
            break;
        std::this_thread::sleep_for(kTurn);
    }
    for (const std::unique_ptr<IDeviceLink>& link : m_listening)
        link->Close();
    m_listening.clear();
}

void DeviceSender::RecordFailure(const Device& device, std::string_view note, std::optional<CommandRoute> route,
                                  std::span<const std::uint8_t> bytes)
{
    if (m_observer == nullptr)
        return;
    const LinkKindRow& kind = LinkKindOf(device.link);
    const CommandRoute shown = route ? *route : kind.gatewayRoute.value_or(kind.fieldDeviceRoute);
    m_observer->Record(TrafficReport{.time = std::chrono::system_clock::now(),
                                     .kind = TrafficKind::Failed,
                                     .route = shown,
                                     .com = device.port.com,
                                     .device = device.name,
                                     .bytes = bytes,
                                     .command = CarriedBy(TrafficKind::Failed, shown, bytes),
                                     .note = note});
}

void DeviceSender::Close(LinkKind kind)
{
    KeptLink& kept = m_kept[Index(kind)];
    if (kept.link)
        kept.link->Close();
    kept.link.reset();
}

void DeviceSender::CloseAll()
{
    for (std::size_t i = 0; i < m_kept.size(); ++i)
        Close(static_cast<LinkKind>(i));
}
