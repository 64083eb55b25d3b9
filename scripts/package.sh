#!/bin/sh
# Set up, build and write the Debian package of Morvane into build-package/.
# Install it with: sudo apt install ./build-package/morvane_1.0_<arch>.deb
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
# Debian's hardening flags, all of them (CMake reads no CPPFLAGS: they join CXXFLAGS).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DMORVANE_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build-package --target morvane morvanectl morvane-sim morvane_docs wireshark_dissector -j"$(nproc)"
(cd build-package && cpack -G DEB >/dev/null)
ls build-package/morvane_*.deb
