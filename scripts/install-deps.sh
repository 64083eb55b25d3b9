#!/bin/sh
# Installs the Debian 12 packages that building, running and testing Morvane
# need, skipping those already present. With "windows", also what the
# Windows build and its tests under Wine need.
# Usage: install-deps.sh [windows]
set -eu

PACKAGES="
  g++ make cmake
  qt6-base-dev qt6-translations-l10n libgl-dev libudev-dev pkgconf
  fonts-nanum fonts-noto-cjk
  iproute2 util-linux socat xvfb xauth
  clang-14 libclang-rt-14-dev libbenchmark-dev doctest-dev libtomlplusplus-dev
  desktop-file-utils appstream lintian dpkg-dev file
  tshark python3-can can-utils ansible-core ansible-lint python3-voluptuous pycodestyle ser2net
"
if [ "${1:-}" = "windows" ]; then
  PACKAGES="$PACKAGES g++-mingw-w64-x86-64-posix wine64 wixl msitools python3-pefile python3-markdown"
fi

missing=""
for package in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
echo "Installing:$missing"
as_root apt-get update -q
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
# ser2net is here for the tests, which run their own servers: the daemon its
# package starts (serving /dev/ttyS0 and others on localhost) is stopped and
# left off when this run is what installed it.
case " $missing " in
  *" ser2net "*)
    if command -v systemctl >/dev/null 2>&1 && [ -d /run/systemd/system ]; then
      as_root systemctl disable --now ser2net.service >/dev/null 2>&1 || true
    fi
    ;;
esac
