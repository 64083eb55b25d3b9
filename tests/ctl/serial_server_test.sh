#!/bin/sh
# morvanectl to serial lines on a serial device server: Debian's ser2net
# serving pseudo-terminals, raw ("tcp://") and with RFC 2217
# ("rfc2217://"); a wired device that answers and a CAN adapter (slcan)
# behind the server; and servers that refuse, that speak no Telnet, that go
# away. Loopback only (inside in_netns.sh).
# Usage: serial_server_test.sh linux|wine PROGRAM [ARGS...]
set -u
kind=$1
shift
work=$(mktemp -d)
pids=""
cleanup() { for pid in $pids; do kill "$pid" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
wait_for() { for _ in $(seq 100); do [ -e "$1" ] && return 0; sleep 0.05; done; fail "$1 never came"; }

# Two bare lines (a pty pair each: ser2net opens one side, the test reads the
# other); a wired device that answers each frame with itself, and an adapter
# that answers CR to each line (to a frame z, and the field device's answer
# heard on its bus; no flags to F), each keeping what it took.
for line in rfc raw; do
  socat pty,raw,echo=0,link="$work/$line" pty,raw,echo=0,link="$work/$line-far" &
  pids="$pids $!"
  wait_for "$work/$line-far"
done
cat >"$work/device.sh" <<DEVICE
while IFS= read -r -d '#' frame 2>/dev/null || [ -n "\$frame" ]; do
  printf '%s#' "\$frame" >>"$work/device-took"; printf '%s#' "\$frame"
done
DEVICE
socat pty,raw,echo=0,link="$work/device" SYSTEM:"bash $work/device.sh" &
pids="$pids $!"
cat >"$work/adapter.sh" <<ADAPTER
stdbuf -o0 tr '\r' '\n' | while IFS= read -r line; do
  echo "\$line" >>"$work/adapter-took"
  case "\$line" in t*) printf 'z\rt5942AB01\r' ;; F) printf 'F00\r' ;; *) printf '\r' ;; esac
done
ADAPTER
socat pty,raw,echo=0,link="$work/adapter" SYSTEM:"sh $work/adapter.sh" &
pids="$pids $!"
wait_for "$work/device"
wait_for "$work/adapter"
cat >"$work/ser2net.yaml" <<YAML
connection: &rfc
  accepter: telnet(rfc2217),tcp,127.0.0.1,4001
  connector: serialdev,$work/rfc,9600n81,local
connection: &raw
  accepter: tcp,127.0.0.1,4002
  connector: serialdev,$work/raw,115200n81,local
connection: &device
  accepter: telnet(rfc2217),tcp,127.0.0.1,4003
  connector: serialdev,$work/device,9600e81,local
connection: &adapter
  accepter: tcp,127.0.0.1,4004
  connector: serialdev,$work/adapter,115200n81,local
YAML
ser2net -n -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >"$work/ser2net.log" 2>&1 &
pids="$pids $!"
for _ in $(seq 100); do ss -ltn 2>/dev/null | grep -q ':4004 ' && break; sleep 0.05; done

# run EXPECTED_STATUS EXPECTED_STDOUT ARGS...: one row; stderr is kept in $work/stderr.
run() {
  want_status=$1
  want_out=$2
  shift 2
  "$@" >"$work/stdout" 2>"$work/stderr" </dev/null
  status=$?
  out=$(tr -d '\r' <"$work/stdout")
  [ "$status" = "$want_status" ] || fail "'$*' ended $status, not $want_status: $(cat "$work/stderr")"
  [ "$out" = "$want_out" ] || fail "'$*' printed '$out', not '$want_out'"
}
said() { grep -q -- "$1" "$work/stderr" || fail "stderr has no '$1': $(cat "$work/stderr")"; }
# What reached a bare line's far end within the run, read while the run goes on.
listen() { timeout 8 cat "$work/$1-far" >"$work/$1.got" 2>/dev/null & }
got() { sleep 0.3; tr -d '\0' <"$work/$1.got"; }

frame='$0000061428005#'

# RFC 2217: the frame, at the speed asked for, on the line while the connection holds.
listen rfc
"$@" send --to rfc2217://127.0.0.1:4001 --speed 115200 --answer-wait 2 80 05 >"$work/rfc.out" 2>"$work/rfc.err" &
run_pid=$!
sleep 1
speed=$(stty -F "$work/rfc" 2>&1 | sed -n 's/^speed \([0-9]*\) baud.*/\1/p')
[ "$speed" = 115200 ] || fail "the server's line runs at '$speed', not 115200"
wait "$run_pid" || fail "rfc2217 send ended $?: $(cat "$work/rfc.err")"
[ "$(tr -d '\r' <"$work/rfc.out")" = "$(printf 'rfc2217://127.0.0.1:4001\tsent\tsilent')" ] ||
  fail "rfc2217 send printed '$(cat "$work/rfc.out")'"
[ "$(got rfc)" = "$frame" ] || fail "the far end of the RFC 2217 line read '$(got rfc)', not '$frame'"
[ -s "$work/rfc.err" ] && fail "the RFC 2217 server confirmed less than asked: $(cat "$work/rfc.err")"

# Raw TCP: the frame as it is.
listen raw
run 0 "$(printf 'tcp://127.0.0.1:4002\tsent\tsilent')" "$@" send --to tcp://127.0.0.1:4002 --answer-wait 0 80 05
[ "$(got raw)" = "$frame" ] || fail "the far end of the raw line read '$(got raw)', not '$frame'"

# A wired device behind an RFC 2217 server answers; an adapter behind a raw one
# is set up (bit rate, bus open) and passes the frame to the field device on its bus.
run 0 "$(printf 'rfc2217://127.0.0.1:4003\tsent\tanswered')" "$@" send --to rfc2217://127.0.0.1:4003 --speed 115200 \
  20 00 45 05
run 0 "$(printf 'slcan:tcp://127.0.0.1:4004\tsent\tanswered')" "$@" send --to slcan:tcp://127.0.0.1:4004 \
  --can-rate 500K 20 00 45 05
sleep 0.3
device_frame='$00000614420004505#'
[ "$(cat "$work/device-took" 2>/dev/null)" = "$device_frame" ] ||
  fail "the wired device took '$(cat "$work/device-took" 2>/dev/null)', not '$device_frame'"
adapter_lines=$(tr '\n' ' ' <"$work/adapter-took" 2>/dev/null)
[ "$adapter_lines" = "S6 O t614420004505 F C " ] || fail "the adapter took '$adapter_lines'"

# Servers that cannot serve: nothing listening, one that speaks no Telnet to
# an rfc2217:// name, a name that is no server's.
run 1 "$(printf 'tcp://127.0.0.1:4999\tfailed\tnone')" "$@" send --to tcp://127.0.0.1:4999 80 05
said "the serial device server cannot be reached: Connection refused"
run 1 "$(printf 'rfc2217://127.0.0.1:4002\tfailed\tnone')" "$@" send --to rfc2217://127.0.0.1:4002 --speed 115200 80 05
said "says nothing in Telnet"
run 2 "" "$@" send --to rfc2217://127.0.0.1:70000 80 05
said "a serial device server is tcp://HOST:PORT or rfc2217://HOST:PORT"

# A server that goes away while the run waits: the connection's end is said.
python3 -c '
import socket, sys
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", 4005)); s.listen(1); print("ready", flush=True)
c, _ = s.accept(); c.recv(100); c.close()
' >"$work/leaving.ready" &
pids="$pids $!"
for _ in $(seq 100); do [ -s "$work/leaving.ready" ] && break; sleep 0.05; done
run 0 "$(printf 'tcp://127.0.0.1:4005\tsent\tsilent')" "$@" send --to tcp://127.0.0.1:4005 --answer-wait 1 80 05

[ "$failures" = 0 ] && echo "serial device servers ($kind): all rows passed"
exit "$failures"
