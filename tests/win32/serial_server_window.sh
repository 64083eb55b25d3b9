#!/bin/sh
# A row from the Windows window under Wine to a serial device server's line:
# Debian's ser2net serves a pseudo-terminal over RFC 2217 on 127.0.0.1:4201,
# the window test maps COM5 to it in 포트 설정 and sends row 2 on COM5 at
# 115200 bps; the frame must arrive whole at the line's other end, which
# runs at that speed while the window holds the connection.
# Usage: serial_server_window.sh <test_win32_window.exe>
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="$(mktemp -d)"
pids=""
cleanup() { for pid in $pids; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
socat pty,raw,echo=0,link="$work/line" pty,raw,echo=0,link="$work/far" &
pids="$pids $!"
for _ in $(seq 50); do [ -e "$work/far" ] && break; sleep 0.1; done
printf 'connection: &line\n  accepter: telnet(rfc2217),tcp,127.0.0.1,4201\n  connector: serialdev,%s,9600n81,local\n' \
  "$work/line" >"$work/ser2net.yaml"
ser2net -n -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >"$work/ser2net.log" 2>&1 &
pids="$pids $!"
for _ in $(seq 100); do ss -ltn 2>/dev/null | grep -q ':4201 ' && break; sleep 0.05; done
( timeout 120 head -c 19 "$work/far" >"$work/arrived" ) &
reader=$!
# The line's speed, looked at while the window's connection holds it.
( for _ in $(seq 1200); do stty -F "$work/line" 2>/dev/null | sed -n 's/^speed \([0-9]*\) baud.*/\1/p'; sleep 0.1; done \
    >"$work/speeds" ) &
pids="$pids $!"
"$here/private_prefix.sh" "$here/with_display.sh" sh "$root/scripts/wine-run.sh" "$1" --no-skip \
  -tc="a frame written to COM5 that the port settings give a serial device server's line"
wait "$reader" || true
arrived="$(cat "$work/arrived")"
if [ "$arrived" != '$00000614420000500#' ]; then
  echo "the line read '$arrived'" >&2
  exit 1
fi
if ! grep -qx 115200 "$work/speeds"; then
  echo "the line never ran at 115200 bps: $(sort -u "$work/speeds" | tr '\n' ' ')" >&2
  exit 1
fi
echo "the server's line read $arrived at 115200 bps"
