#!/bin/sh
# Builds the Windows installer, build-windows/Morvane-<version>-x64.msi, with
# Debian's wixl (msitools): the Windows build first (scripts/build-windows.sh),
# then the installer from it (cmake/windows_installer.cmake; the Windows
# build writes it too).
set -eu
cd "$(dirname "$0")/.."
sh scripts/build-windows.sh
cmake --build build-windows --target msi
ls build-windows/Morvane-*-x64.msi
