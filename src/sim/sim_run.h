#pragma once

#include "sim/sim_options.h"

// Runs the simulator on this platform's sockets and lines until SIGINT,
// SIGTERM or SIGHUP (Ctrl+C or Ctrl+Break on Windows): the exit status.
int RunSimulator(const SimOptions& options);

// morvane-sim check: the exit status.
int RunSimCheck(const SimOptions& options);
