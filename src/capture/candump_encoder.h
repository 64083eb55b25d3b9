#pragma once

#include "capture/capture_frames.h"
#include "capture/traffic_encoder.h"

// The CAN commands of the traffic log as a candump log, one line a frame:
//   (1765900000.123456) COM3 614#20004505 T
// the time in seconds to the microsecond, the interface (the serial port, or
// the bus behind a gateway for a CAN envelope), identifier#data in hex, and
// T for a frame sent (R for one a device sent back), as can-utils marks them.
// Datagrams to the gateway itself, refusals and failures have no line.
class CandumpEncoder : public TrafficEncoder {
public:
    void Begin(std::string&) override {}
    void Add(const TrafficEvent& event, std::string& out) override;

private:
    CanInterfaceNames m_names;
    std::uint64_t m_second = ~std::uint64_t{0};
    std::string m_lineHead;  // "(", the digits of m_second, "."
};
