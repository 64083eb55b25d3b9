#include "commandset/set_sender.h"

#include <chrono>

#include "log/logged_route.h"
#include "transport/serial_port.h"

namespace {

std::string StepFailure(std::size_t index, const std::string& reason)
{
    return "step " + std::to_string(index + 1) + ": " + reason;
}

}  // namespace

DeviceResult CSetSender::SendDatagrams(in_addr gateway, std::span<const WireCommand> commands)
{
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const WireCommand& command = commands[i];
        for (int copy = 0; copy < command.copies; ++copy) {
            if (m_socket->SendTo(command.wire.data(), command.wire.size(), CClientSock::kGatewayPort, gateway,
                                 CClientSock::kDontRoute, TrafficRouteOf(command.route)) < 0)
                return {false, StepFailure(i, SendFailureReason(m_socket->LastError()))};
        }
    }
    return {true, {}};
}

DeviceResult CSetSender::SendSerial(const Target& target, std::span<const WireCommand> commands)
{
    SerialPort port;
    port.observer = m_observer;
    port.number = target.com;
    port.device = target.com != 0 ? SerialDeviceName(target.com) : target.text;
    const std::string name = target.com != 0 ? target.text + " (" + port.device + ")" : port.device;
    if (OpenSerialDevice(port) != 0 || SetSerialParams(port, m_serialBaud) != 0 || SetSerialTimeouts(port) != 0) {
        const std::string reason = name + ": " + port.failure + "; nothing sent";
        CloseSerialPort(port);
        RecordFailure(target, reason);
        return {false, reason};
    }
    DeviceResult result{true, {}};
    for (std::size_t i = 0; i < commands.size() && result.sent; ++i) {
        const std::string_view frame(reinterpret_cast<const char*>(commands[i].wire.data()), commands[i].wire.size());
        for (int copy = 0; copy < commands[i].copies && result.sent; ++copy)
            if (!WriteSerialFrame(port, frame).complete)
                result = {false, StepFailure(i, name + ": " + port.failure)};
    }
    CloseSerialPort(port);
    return result;
}

void CSetSender::RecordFailure(const Target& target, std::string_view note)
{
    if (m_observer == nullptr)
        return;
    const bool serial = target.kind == Target::Kind::Serial;
    m_observer->Record(TrafficReport{.time = std::chrono::system_clock::now(),
                                     .kind = TrafficKind::Failed,
                                     .route = serial ? TrafficRoute::Serial : TrafficRoute::Gateway,
                                     .com = target.com,
                                     .device = target.text,
                                     .note = note});
}
