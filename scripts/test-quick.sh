#!/bin/sh
# The unit suites alone, in seconds, for the edit-build-test loop: the
# protocol and text tables, the window's logic through its stand-ins, sets
# and lists, the simulator's devices, and the layers of the sources. No
# window, no network namespace, no Wine. The whole suite: scripts/test.sh.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_BUILD_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)" --target test_core test_logic test_commandset test_sim
cd build
exec ctest --output-on-failure -j"$(nproc)" -R '^test_(core|logic|commandset|sim|layers)$'
