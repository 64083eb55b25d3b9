#include "capture/candump_encoder.h"

#include <cstdio>

#include "capture/capture_frames.h"
#include "protocol/tavik_protocol.h"

void CCandumpEncoder::Add(const TrafficEvent& event, std::string& out)
{
    const std::optional<std::vector<std::uint8_t>> command = CanCommandOf(event);
    if (!command)
        return;
    const std::int64_t micros = MicrosOf(event);
    char time[48];
    std::snprintf(time, sizeof time, "(%lld.%06lld) ", static_cast<long long>(micros / 1000000),
                  static_cast<long long>(micros % 1000000));
    out += time;
    out += CanInterfaceName(event);
    char identifier[16];
    std::snprintf(identifier, sizeof identifier, " %03X#", static_cast<unsigned>(tavik::kFieldDeviceCanId));
    out += identifier;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::uint8_t b : *command) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    out += event.kind == TrafficKind::Received ? " R\n" : " T\n";
}
