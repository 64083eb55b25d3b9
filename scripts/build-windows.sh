#!/bin/sh
# Set up and cross-build the Windows programs into build-windows/ with
# Debian's mingw-w64: statically linked, nothing needed beside the system's
# own libraries.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh windows
# Its test of morvane-sim.exe is driven by the Linux build's morvanectl (build/, scripts/test.sh).
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DMORVANE_BUILD_TESTS=ON -DMORVANE_NATIVE_MORVANECTL="$(pwd)/build/morvanectl"
cmake --build build-windows -j"$(nproc)"
