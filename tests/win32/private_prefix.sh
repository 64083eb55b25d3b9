#!/bin/sh
# Runs a command with a private copy of the build's Wine prefix: its own
# registry (a COM port mapping stays its own) and its own wineserver, which
# Wine starts inside the caller's network namespace, so the program's
# sockets, which that server makes, are that namespace's too.
# Usage: private_prefix.sh command [arguments]
set -eu
root="$(cd "$(dirname "$0")/../.." && pwd)"
sh "$root/scripts/wine-run.sh" cmd /c exit 0  # the template, made once
/usr/lib/wine/wineserver64 -w 2>/dev/null || true
copy="$(mktemp -d)"
cp -a "$root/build-windows/wine-prefix" "$copy/prefix"
export MORVANE_WINEPREFIX="$copy/prefix"
status=0
"$@" || status=$?
WINEPREFIX="$MORVANE_WINEPREFIX" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
WINEPREFIX="$MORVANE_WINEPREFIX" /usr/lib/wine/wineserver64 -w 2>/dev/null || true
rm -rf "$copy"
exit "$status"
