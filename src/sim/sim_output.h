#pragma once

#include <cstdio>

#include "sim/sim_plant.h"

// The lines the plant wrote since the last call, printed on standard output
// and flushed, so that a reader of the pipe sees each as the device took it.
inline void PrintSimOutput(CSimPlant& plant)
{
    std::string& out = plant.Output();
    if (!out.empty()) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
    }
    std::fflush(stdout);
}
