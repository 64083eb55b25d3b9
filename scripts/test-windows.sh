#!/bin/sh
# Builds the Windows programs and runs their tests under Wine.
set -eu
cd "$(dirname "$0")/.."
sh scripts/build-windows.sh
cd build-windows
ctest --output-on-failure -j"$(nproc)"
