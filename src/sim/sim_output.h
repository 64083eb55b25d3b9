#pragma once

#include <cstdio>

#include "sim/sim_plant.h"

// The lines the plant wrote since the last call, printed on standard output
// and flushed, so that a reader of the pipe sees each as the device took it.
inline void PrintSimOutput(SimPlant& plant)
{
    std::string& out = plant.Output();
    if (!out.empty()) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
    }
    std::fflush(stdout);
}

// "ready" on standard error once every device is in place: scripts and tests wait for it.
inline void SayReady(const SimPlant& plant)
{
    std::fprintf(stderr, "morvane-sim: ready: %zu gateways, %zu serial lines, %zu adapters\n", plant.GatewayCount(),
                 plant.SerialCount(), plant.AdapterCount());
    std::fflush(stderr);
}

// What was counted, at the end of a run.
inline void SayCounts(const SimPlant& plant)
{
    std::fprintf(stderr, "morvane-sim: %s\n", plant.CountsText().c_str());
}
