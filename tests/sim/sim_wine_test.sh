#!/bin/sh
# morvane-sim.exe, the Windows console program, under Wine: a gateway, a
# field device on COM1 and an adapter on COM2 (each mapped to one end of a
# socat pseudo-terminal pair), driven by morvanectl from the other ends;
# Ctrl+C ends it with the state written. Inside in_netns.sh and private_prefix.sh.
# Usage: sim_wine_test.sh MORVANE_SIM_EXE MORVANECTL
set -u
here=$(cd "$(dirname "$0")" && pwd)
sim=$1
ctl=$2
wine() { sh "$here/../../scripts/wine-run.sh" "$@"; }
work=$(mktemp -d)
pids=""
cleanup() { for pid in $pids; do kill "$pid" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect() { [ "$2" = "$3" ] || fail "$1: '$2', wanted '$3'"; }
has() { grep -E -q -- "$2" "$1" || fail "$1 lacks '$2': $(cat "$1")"; }

for pair in 1 2; do
  socat pty,raw,echo=0,link="$work/com$pair" pty,raw,echo=0,link="$work/far$pair" &
  pids="$pids $!"
done
for _ in $(seq 50); do [ -e "$work/far1" ] && [ -e "$work/far2" ] && break; sleep 0.1; done
wine reg add "HKLM\Software\Wine\Ports" /v COM1 /d "$work/com1" /f >/dev/null
wine reg add "HKLM\Software\Wine\Ports" /v COM2 /d "$work/com2" /f >/dev/null
WINEPREFIX="$MORVANE_WINEPREFIX" /usr/lib/wine/wineserver64 -w  # the next start makes the COM links
WINEPREFIX="$MORVANE_WINEPREFIX" /usr/lib/wine/wineserver64 -p

wine "$sim" --serial pty >/dev/null 2>"$work/usage.err"
expect "no pseudo-terminal on Windows" "$?" 2
has "$work/usage.err" "no pseudo-terminals"

sh "$here/../../scripts/wine-run.sh" "$sim" --gateway 192.168.0.8 --serial COM1 --adapter COM2 --state 'Z:'"$work/state.toml" \
  >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
pids="$pids $sim_pid"
for _ in $(seq 200); do grep -q ready "$work/sim.err" 2>/dev/null && break; sleep 0.05; done
has "$work/sim.err" "ready: 1 gateways, 1 serial lines, 1 adapters"

"$ctl" send --to 192.168.0.8 FC 02 05 >/dev/null 2>&1
expect "gateway send" "$?" 0
"$ctl" send --to 192.168.0.8 --envelope 80 04 >/dev/null 2>&1
"$ctl" send --to "$work/far1" 20 00 45 07 >/dev/null 2>&1
expect "serial send" "$?" 0
"$ctl" send --to "slcan:$work/far2" --can-rate 125k 80 06 >/dev/null 2>"$work/can.err"
expect "adapter send" "$?" 0
sleep 0.5
# Ctrl+C: Wine hands the program SIGINT on as the console's Ctrl+C.
kill -INT "$sim_pid"
for _ in $(seq 100); do [ -s "$work/state.toml" ] && grep -q taken "$work/sim.err" && break; sleep 0.1; done
has "$work/state.toml" '^can_rate = "500K"$'
has "$work/state.toml" '^count = "7"$'
has "$work/state.toml" '^can_rate = "125k"$'
has "$work/state.toml" '^value = "6"$'
has "$work/state.toml" '^value = "4"$'
has "$work/sim.out" "COM2	field	taken	값 6"

[ "$failures" -eq 0 ] && echo "all morvane-sim rows passed under Wine"
exit "$failures"
