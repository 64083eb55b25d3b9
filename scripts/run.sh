#!/bin/sh
# Set up, build and start Morvane.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target morvane -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No desktop display found: starting Morvane on Qt's offscreen platform."
  export QT_QPA_PLATFORM=offscreen
fi
exec ./build/morvane
