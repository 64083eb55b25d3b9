#!/bin/sh
# Set up, build and run every test of Morvane.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh windows
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_BUILD_TESTS=ON
cmake --build build -j"$(nproc)"
cd build
ctest --output-on-failure -j"$(nproc)"
cd ..
# The Windows build, its tests run under Wine.
sh scripts/test-windows.sh
# The Debian package: built, validated, installed into a fresh root and run from there.
sh scripts/check-package.sh
# The same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
exec sh scripts/test-sanitizers.sh
