/*
 * Sends one device's prepared commands over a link and reports the first failure as text.
 * SendDatagrams uses a gateway link; SendSerial and SendCan create their link and share
 * SendOnPort, which opens, sends, settles and closes. All three end in SendOn. None of them checks
 * target.kind, so the caller picks the one that fits.
 */
#include "commandset/set_sender.h"

#include <chrono>

#include "transport/serial_port.h"

DeviceResult CSetSender::SendOn(IDeviceLink& link, const std::string& name, std::span<const WireCommand> commands)
{
    // Commands before the failing one have already gone out and are not taken back. An empty list
    // counts as sent.
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (!SendPlanned(link, commands[i], AfterFailedCopy::Stop))
            return {false, "step " + std::to_string(i + 1) + ": " + name + link.Failure()};
    return {true, {}};
}

DeviceResult CSetSender::SendDatagrams(const Target& target, in_addr gateway, std::span<const WireCommand> commands)
{
    const std::unique_ptr<IDeviceLink> link = m_links.ToGateway(gateway);
    if (!link->Open()) {
        const std::string reason = link->Failure() + "; nothing sent";
        // No command reached the link, so the failure is recorded here for the observer to hear of
        // it.
        RecordFailure(target, reason);
        return {false, reason};
    }
    return SendOn(*link, {}, commands);
}

DeviceResult CSetSender::SendSerial(const Target& target, std::span<const WireCommand> commands)
{
    const std::unique_ptr<IDeviceLink> link = m_links.ToSerialPort(SerialPortOf(target), m_serialBaud, m_observer);
    return SendOnPort(target, *link, commands);
}

DeviceResult CSetSender::SendCan(const Target& target, std::span<const WireCommand> commands)
{
    // The rate given, else the one the port settings mark COMn's adapter with.
    const std::optional<CanBitRate> rate = m_canRate ? m_canRate : target.com != 0 ? CanAdapterRateOf(target.com)
                                                                                   : std::nullopt;
    // A target named by device path has com 0 and no port settings to ask, so it needs the rate
    // from SetCanRate. The refusal comes before a link is created.
    if (!rate) {
        const std::string reason = "no CAN bit rate for the adapter: mark its port as a CAN adapter in the port "
                                   "settings (" + CanBitRateNames() + "); nothing sent";
        RecordFailure(target, reason);
        return {false, reason};
    }
    const std::unique_ptr<IDeviceLink> link = m_links.ToCanAdapter(SerialPortOf(target), m_serialBaud, *rate, m_observer);
    return SendOnPort(target, *link, commands);
}

DeviceResult CSetSender::SendOnPort(const Target& target, IDeviceLink& link, std::span<const WireCommand> commands)
{
    // "COM3 (/dev/ttyUSB0)", as the target was written
    const std::string name = target.com != 0 ? target.text + " (" + link.Device() + ")" : link.Device();
    // When opening fails, neither Settle nor Close is called.
    if (!link.Open()) {
        const std::string reason = name + ": " + link.Failure() + "; nothing sent";
        RecordFailure(target, reason);
        return {false, reason};
    }
    DeviceResult result = SendOn(link, name + ": ", commands);
    // What the device refused after the send went on (an adapter's answers) fails it too.
    if (!link.Settle() && result.sent)
        result = {false, name + ": " + link.Failure()};
    // Closed only after Failure() has been read for the result.
    link.Close();
    return result;
}

void CSetSender::RecordFailure(const Target& target, std::string_view note)
{
    // The observer is optional; without one the failure is only in the returned result.
    if (m_observer == nullptr)
        return;
    // The route follows from the target's kind, as no step is at hand here. A datagram target is
    // reported as Gateway whichever datagram route its steps take.
    const CommandRoute route = target.kind == Target::Kind::Serial       ? CommandRoute::Serial
                               : target.kind == Target::Kind::CanAdapter ? CommandRoute::Can
                                                                         : CommandRoute::Gateway;
    m_observer->Record(TrafficReport{.time = std::chrono::system_clock::now(),
                                     .kind = TrafficKind::Failed,
                                     .route = route,
                                     .com = target.com,
                                     .device = target.text,
                                     .note = note});
}
