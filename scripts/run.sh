#!/bin/sh
# Set up, build and start Morvane.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target morvane -j"$(nproc)"
# Without a display the program itself runs offscreen and says so.
exec ./build/morvane
