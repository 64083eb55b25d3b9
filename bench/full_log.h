#pragma once

#include "log/traffic_log.h"

// Fills the traffic log to its capacity before a send benchmark is timed: a
// session that has run a while has a full log, and then recording a send
// replaces the oldest event. Growing the log (its memory faulted in page by
// page) happens once per run and is not what a send costs.
inline void FillTrafficLog(TrafficLogStore& log)
{
    static constexpr std::uint8_t kCommand[] = {0xFC, 0x02, 0x06};
    for (std::size_t i = log.Size(); i < TrafficLogStore::kCapacity; ++i)
        log.Record(TrafficReport{.time = std::chrono::system_clock::now(),
                                 .route = CommandRoute::Gateway,
                                 .address = 0xC0A80008,
                                 .port = 8000,
                                 .bytes = kCommand});
}
