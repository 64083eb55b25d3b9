#!/bin/sh
# Serial frames from the Windows window under Wine, end to end: COM1 of a
# private copy of the build's Wine prefix is mapped to a pseudo-terminal
# (socat) whose line had software flow control on before, the window test's
# COM1 case sends row 2, the device answers with a stray XOFF, the window
# sends again, and both frames must arrive whole at the other end with the
# line settings of the direct route (software flow control off). What the
# device answers reaches the window's traffic log within half a second.
# Usage: serial_e2e.sh <test_win32_window.exe>
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="$(mktemp -d)"
cleanup() { kill "$socat_pid" 2>/dev/null || true; rm -rf "$work"; }
socat pty,raw,echo=0,link="$work/port" pty,raw,echo=0,link="$work/far" &
socat_pid=$!
trap cleanup EXIT
for _ in $(seq 50); do [ -e "$work/far" ] && break; sleep 0.1; done

# The port as another program may have left it: obeying XON/XOFF.
stty -F "$work/port" ixon ixoff
( timeout 60 head -c 19 "$work/far" > "$work/arrived" &&
  printf '\023OK\r\n' > "$work/far" &&
  timeout 60 head -c 19 "$work/far" >> "$work/arrived" ) &
reader=$!
# COM1 of a private prefix names the pty, set before Wine starts the program.
# (Both under the display: the prefix's desktop starts with the first of them.)
"$here/private_prefix.sh" "$here/with_display.sh" sh -c '
  sh "$0/scripts/wine-run.sh" reg add "HKLM\Software\Wine\Ports" /v COM1 /d "$1" /f >/dev/null
  WINEPREFIX="$MORVANE_WINEPREFIX" /usr/lib/wine/wineserver64 -w  # the next start makes the COM links from the registry
  sh "$0/scripts/wine-run.sh" "$2" --no-skip -tc="a frame written to COM1"
' "$root" "$work/port" "$1"
wait "$reader" || true

arrived="$(cat "$work/arrived")"
if [ "$arrived" != '$00000614420000500#$00000614420001500#' ]; then
  echo "the device read '$arrived'" >&2
  exit 1
fi
settings="$(stty -a -F "$work/port")"
for wanted in "speed 115200 baud" " cs8 " "-cstopb" "-ixon" "-ixoff"; do
  case "$settings" in
    *"$wanted"*) ;;
    *) echo "line settings lack '$wanted': $settings" >&2; exit 1 ;;
  esac
done
echo "the device read $arrived at 115200 baud, 8 data bits, one stop bit, no software flow control"
