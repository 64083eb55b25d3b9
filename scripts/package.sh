#!/bin/sh
# Set up, build and write Morvane's Debian packages into build-package/: morvane
# (the window) and morvane-tools (morvanectl, morvane-sim, the Ansible
# collection, the dissector), and the collection's archive for Ansible Galaxy.
# Install them with: sudo apt install ./build-package/morvane*_1.0_<arch>.deb
# (a line's computer needs only morvane-tools).
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
# Debian's hardening flags, all of them (CMake reads no CPPFLAGS: they join CXXFLAGS).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DMORVANE_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build-package --target morvane morvanectl morvane-sim morvane_docs wireshark_dissector -j"$(nproc)"
rm -f build-package/morvane*.deb build-package/morvane-tavik-*.tar.gz
(cd build-package && cpack -G DEB >/dev/null)
ansible-galaxy collection build ansible/morvane/tavik --output-path build-package >/dev/null
ls build-package/morvane-tavik-*.tar.gz build-package/morvane-tools_*.deb build-package/morvane_*.deb
