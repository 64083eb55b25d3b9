#!/bin/sh
# Runs a Windows program of the build under Debian's Wine, in a private
# prefix kept beside the build (made on first use, about 6 s). The Mono and
# Gecko installers stay off: a first start would otherwise sit in them.
# Usage: wine-run.sh <program.exe> [arguments]
set -eu
WINE=/usr/lib/wine/wine64
export WINEPREFIX="${MORVANE_WINEPREFIX:-$(cd "$(dirname "$0")/.." && pwd)/build-windows/wine-prefix}"
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64
ready="$WINEPREFIX/.made-by-morvane"
if [ ! -f "$ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Tests run side by side: one of them makes the prefix, the others wait for it.
  (
    flock 9
    if [ ! -f "$ready" ]; then
      "$WINE" wineboot -i >/dev/null 2>&1 || true
      # wineboot's own defaults written first: written after ours, they
      # would take "MS Shell Dlg" back to Tahoma, which has no Hangul.
      /usr/lib/wine/wineserver64 -w
      # As on a Korean Windows, the dialog font and the large font's face
      # resolve to a Hangul font (the set-up installs Nanum). The face's
      # Korean name reaches reg as UTF-8 only in a UTF-8 locale.
      substitutes='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
      for face in "MS Shell Dlg" "MS Shell Dlg 2" "돋음체"; do
        LC_ALL=C.UTF-8 "$WINE" reg add "$substitutes" /v "$face" /d NanumGothic /f >/dev/null 2>&1
      done
      /usr/lib/wine/wineserver64 -w
      touch "$ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec "$WINE" "$@"
