#!/bin/sh
# morvanectl in a table: each subcommand, each exit status, each kind of
# target, with real peers in the test's own network namespace (gateways at
# 192.168.0.8 and 192.168.0.9, a socat pseudo-terminal for the serial port).
# Usage (inside in_netns.sh): morvanectl_test.sh linux|wine PROGRAM [ARGS...]
#   linux: the serial port is the pty's device path; wine (inside
#   private_prefix.sh): it is COM1, which the prefix maps to the pty.
set -u
here=$(cd "$(dirname "$0")" && pwd)
kind=$1
shift
work=$(mktemp -d)
pids=""
cleanup() { for pid in $pids; do kill "$pid" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT
ip addr add 192.168.0.9/32 dev lo 2>/dev/null

socat pty,raw,echo=0,link="$work/port" pty,raw,echo=0,link="$work/far" &
pids="$pids $!"
for _ in $(seq 50); do [ -e "$work/far" ] && break; sleep 0.1; done
# A CAN adapter (slcan) on a pseudo-terminal: CR to every line, z to a
# frame; each line it took is kept.
cat >"$work/adapter.sh" <<ADAPTER
stdbuf -o0 tr '\r' '\n' | while IFS= read -r line; do
  echo "\$line" >>"$work/can-lines"
  case "\$line" in t*) printf 'z\r' ;; *) printf '\r' ;; esac
done
ADAPTER
socat pty,raw,echo=0,link="$work/canport" SYSTEM:"sh $work/adapter.sh" &
pids="$pids $!"
for _ in $(seq 50); do [ -e "$work/canport" ] && break; sleep 0.1; done
# Adapters that misbehave: one whose refusals come late (BELL 350 ms after
# each frame), one that goes away after answering its first frame.
cat >"$work/late-adapter.sh" <<ADAPTER
stdbuf -o0 tr '\r' '\n' | while IFS= read -r line; do
  case "\$line" in t*) sleep 0.35; printf '\a' ;; F) printf 'F20\r' ;; *) printf '\r' ;; esac
done
ADAPTER
socat pty,raw,echo=0,link="$work/lateport" SYSTEM:"sh $work/late-adapter.sh" &
pids="$pids $!"
cat >"$work/leaving-adapter.sh" <<ADAPTER
stdbuf -o0 tr '\r' '\n' | while IFS= read -r line; do
  case "\$line" in t*) printf 'z\r'; kill "\$SOCAT_PPID"; exit 0 ;; *) printf '\r' ;; esac
done
ADAPTER
for _ in $(seq 50); do [ -e "$work/lateport" ] && break; sleep 0.1; done
if [ "$kind" = wine ]; then
  serial_target=COM1
  can_target=slcan:COM2
  late_target=slcan:COM3
  leaving_target=slcan:COM4
  sh "$here/../../scripts/wine-run.sh" reg add "HKLM\Software\Wine\Ports" /v COM1 /d "$work/port" /f >/dev/null
  sh "$here/../../scripts/wine-run.sh" reg add "HKLM\Software\Wine\Ports" /v COM2 /d "$work/canport" /f >/dev/null
  sh "$here/../../scripts/wine-run.sh" reg add "HKLM\Software\Wine\Ports" /v COM3 /d "$work/lateport" /f >/dev/null
  sh "$here/../../scripts/wine-run.sh" reg add "HKLM\Software\Wine\Ports" /v COM4 /d "$work/leavingport" /f >/dev/null
  WINEPREFIX="$MORVANE_WINEPREFIX" /usr/lib/wine/wineserver64 -w  # the next start makes the COM links
  # One server for the whole table (private_prefix.sh ends it): a server that
  # ends by itself between two runs can drop the next run's connection as it goes.
  WINEPREFIX="$MORVANE_WINEPREFIX" /usr/lib/wine/wineserver64 -p
else
  serial_target=$work/port
  can_target=slcan:$work/canport
  late_target=slcan:$work/lateport
  leaving_target=slcan:$work/leavingport
fi

# A gateway: every datagram to its port 8000 as one line of hex digits, written
# as it arrives (one write a line), and answered with itself as a device
# answers; it says "ready" once bound.
cat >"$work/gateway.py" <<'GATEWAY'
import socket, sys
peer = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
peer.bind((sys.argv[1], 8000))
print("ready", flush=True)
with open(sys.argv[2], "a", buffering=1) as out:
    while True:
        datagram, sender = peer.recvfrom(65536)
        out.write(datagram.hex() + "\n")
        try:
            peer.sendto(datagram, sender)
        except OSError:
            pass
GATEWAY
gateway() {
  python3 -u "$work/gateway.py" "$1" "$work/at-$1" >"$work/ready-$1" &
  pids="$pids $!"
  for _ in $(seq 100); do [ -s "$work/ready-$1" ] && break; sleep 0.05; done
}
gateway 192.168.0.8
gateway 192.168.0.9
gateway 127.0.0.1
# The wired device: what it takes is kept, and each frame answered with itself.
python3 -u -c '
import os, sys
far = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
with open(sys.argv[2], "ab", buffering=0) as kept:
    while True:
        taken = os.read(far, 4096)
        if not taken:
            break
        kept.write(taken)
        os.write(far, taken)
' "$work/far" "$work/serial" &
pids="$pids $!"
sleep 0.3

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# What arrived at a place since the last look (sorted: copies may come in any order), then forgotten.
# For places that should have been sent nothing: a datagram on its way has 0.3 s to come.
arrived() { sleep 0.3; sorted "$1"; : >"$work/$1"; }
sorted() { sort "$work/$1" 2>/dev/null | tr '\n' ' ' | sed 's/ $//'; }
# soon WANTED COMMAND...: what COMMAND prints once it prints WANTED, or what it prints after 10 s.
# Peers write what they took in their own time, later still on a loaded machine.
soon() {
  want=$1
  shift
  for _ in $(seq 200); do
    got=$("$@")
    [ "$got" = "$want" ] && break
    sleep 0.05
  done
  printf '%s' "$got"
}
# took WHAT PLACE WANTED: a place was sent what is wanted (sorted), then it is forgotten.
took() { expect "$1" "$(soon "$3" sorted "$2")" "$3"; : >"$work/$2"; }
can_lines() { tr '\n' ' ' <"$work/can-lines" 2>/dev/null; }
serial_read() { cat "$work/serial"; }

# run EXPECTED_STATUS EXPECTED_STDOUT ARGS...: one row of the table.
run() {
  want_status=$1
  want_out=$2
  shift 2
  "$@" >"$work/stdout" 2>"$work/stderr" </dev/null
  status=$?
  if [ "$kind" = wine ] && [ "$status" = 1 ] && [ ! -s "$work/stdout" ] && [ ! -s "$work/stderr" ]; then
    # morvanectl never ends in failure without a word; under Wine on a busy
    # machine the program is now and then not run at all. Tried once more.
    echo "note: wine ended '$*' with status 1 and no output; trying again" >&2
    "$@" >"$work/stdout" 2>"$work/stderr" </dev/null
    status=$?
  fi
  # A result line's evidence (its third field) is looked at in rows of its own.
  out=$(tr -d '\r' <"$work/stdout" | awk -F'\t' 'BEGIN { OFS = "\t" } /^[^\t{]/ && NF == 3 { NF = 2 } { print }')
  [ "$status" = "$want_status" ] || fail "$* -> status $status, wanted $want_status ($(cat "$work/stderr"))"
  [ "$out" = "$want_out" ] || fail "$* -> '$out', wanted '$want_out'"
}
expect() { [ "$2" = "$3" ] || fail "$1: '$2', wanted '$3'"; }
said() { grep -E -q -- "$1" "$work/stderr" || fail "stderr lacks '$1': $(cat "$work/stderr")"; }

cat >"$work/set.toml" <<'SET'
format = "morvane-command-set"
version = 1

[[step]]
route = "gateway"
bytes = "FC 02 06"

[[step]]
route = "envelope"
bytes = "20 00 45 05"
open = { count = "count", mode = "mode" }
SET
cat >"$work/serial.toml" <<'SET'
format = "morvane-command-set"
version = 1
[[step]]
route = "serial"
bytes = "80 05"
SET
printf 'target,count,mode\n192.168.0.8,7,응답모드\n10.99.0.1,1,4\n192.168.0.9,255,연속동작모드\n' >"$work/devices.csv"

# --- send: each kind of target ---
run 0 "$(printf '192.168.0.8\tsent')" "$@" send --to 192.168.0.8 FC 02 06
took "gateway setting, twice" at-192.168.0.8 "fc0206 fc0206"
run 0 "$(printf '192.168.0.8\tsent\n192.168.0.9\tsent')" "$@" send --to 192.168.0.8 --to 192.168.0.9 --envelope 8005
took "envelope to .8" at-192.168.0.8 "00000614028005"
took "envelope to .9" at-192.168.0.9 "00000614028005"
run 0 "$(printf 'localhost\tsent')" "$@" send --to localhost FC 01 C0 A8 00 15
took "host name, address command once" at-127.0.0.1 "fc01c0a80015"
run 0 "$(printf '%s\tsent' "$serial_target")" "$@" send --to "$serial_target" --speed 115200 80 05
expect "serial frame" "$(soon '$0000061428005#' serial_read)" '$0000061428005#'
if [ "$kind" = linux ]; then
  # Standard error closed, as some services start a program: the port must
  # not take its number, or the program's own warning would go down the line.
  serial_before=$(cat "$work/serial")
  "$@" send --to "$serial_target" --speed 115200 80 05 >/dev/null </dev/null 2>&-
  expect "closed standard error: status" "$?" 0
  sleep 0.3  # time for anything written after the frame to come too
  want="$serial_before"'$0000061428005#'
  expect "closed standard error: the device read" "$(soon "$want" serial_read)" "$want"
fi
run 0 "$(printf '%s\tsent' "$can_target")" "$@" send --to "$can_target" --can-rate 500k 80 05
expect "CAN adapter: bus opened, frame, its flags asked (did a node acknowledge it?), bus closed" "$(soon "S6 O t61428005 F C " can_lines)" "S6 O t61428005 F C "
: >"$work/can-lines"
run 1 "$(printf '%s\trefused' "$can_target")" "$@" send --to "$can_target" --can-rate 1M 20 10 01 02 03 04 05 06 07
run 2 "" "$@" send --to "$can_target" 80 05
said "need the CAN bus's bit rate"
run 2 "" "$@" send --to "$can_target" --can-rate 300k 80 05
run 2 "" "$@" send --to "$can_target" --to "$serial_target" --can-rate 500k 80 05
run 2 "" "$@" apply "$work/serial.toml" --to "$can_target" --can-rate 500k
expect "nothing reaches the adapter from refusals and usage errors" "$(cat "$work/can-lines" 2>/dev/null)" ""
# --- refused and failed: status 1 ---
run 1 "$(printf '192.168.0.8\trefused')" "$@" send --to 192.168.0.8 FC 01 C0 A8 00 00
said "ends in 0"
run 1 "$(printf '10.99.0.1\tfailed')" "$@" send --to 10.99.0.1 FC 02 06
said "unreachable|10051"  # Wine names no text for the Windows Sockets error
run 1 "$(printf 'no-such-host.invalid\tfailed')" "$@" send --to no-such-host.invalid FC 02 06
said "host name"
expect "nothing sent by refusals" "$(arrived at-192.168.0.8)" ""
# --- usage errors: status 2, nothing sent ---
run 2 "" "$@"
run 2 "" "$@" send FC 02 06
run 2 "" "$@" send --to 192.168.0.8 FC 0G
run 2 "" "$@" send --to 192.168.0.8 FC0
run 2 "" "$@" send --to 10 FC 02 06
run 2 "" "$@" send --to "$serial_target" --envelope 80 05
run 2 "" "$@" send --to "$serial_target" --to 192.168.0.8 80 05
run 2 "" "$@" apply "$work/set.toml" --to 192.168.0.8
run 2 "" "$@" apply "$work/serial.toml" --to 192.168.0.8
run 2 "" "$@" apply "$work/missing.toml" --to 192.168.0.8
run 2 "" "$@" bogus
expect "nothing sent by usage errors" "$(arrived at-192.168.0.8)" ""

# --- apply with a device list: per-device values, a failed device does not stop the others ---
run 1 "$(printf '192.168.0.8\tsent\n10.99.0.1\tfailed\n192.168.0.9\tsent')" \
  "$@" --log "$work/log.tsv" apply "$work/set.toml" --list "$work/devices.csv" --report "$work/report.csv"
took "set at .8" at-192.168.0.8 "000006140420004507 fc0206 fc0206"
took "set at .9" at-192.168.0.9 "0000061404200055ff fc0206 fc0206"
report=$(tr -d '\r' <"$work/report.csv" | cut -d, -f1-5 | tr '\n' ' ')
expect "report" "$report" "target,count,mode,result,evidence 192.168.0.8,7,응답모드,sent,answered 10.99.0.1,1,4,failed,none 192.168.0.9,255,연속동작모드,sent,answered "
expect "log lines: a header, six sent, six answers, one failed" "$(tr -d '\r' <"$work/log.tsv" | wc -l | tr -d ' ')" "14"
# The same run recorded as a capture: six datagrams, the two envelopes' CAN frames, the failure as a note.
run 1 "$(printf '192.168.0.8\tsent\n10.99.0.1\tfailed\n192.168.0.9\tsent')" \
  "$@" --log "$work/log.pcapng" apply "$work/set.toml" --list "$work/devices.csv"
took "captured run at .8" at-192.168.0.8 "000006140420004507 fc0206 fc0206"
took "captured run at .9" at-192.168.0.9 "0000061404200055ff fc0206 fc0206"
capture=$(tshark -r "$work/log.pcapng" -T fields -e frame.protocols 2>/dev/null | sed 's/:.*//' | sort | uniq -c | tr -s ' ' | tr '\n' ' ' | tr -s ' ')
expect "capture of the run" "$capture" " 2 can 12 ip 1 systemd_journal "
run 0 "$(printf '%s\tsent' "$serial_target")" "$@" apply "$work/serial.toml" --to "$serial_target"
# --- --check, --json and --journal: a plan with nothing sent, lines for machines, devices that took the same ---
mkdir "$work/journal"
printf 'target,count,mode\n192.168.0.8,7,응답모드\n192.168.0.9,9,응답모드\n' >"$work/pair.csv"
plan8=$(printf '192.168.0.8\tplanned\n\tstep 1\tgateway\tFC 02 06\tCAN 설정: 1M\n\tstep 2\tenvelope\t20 00 45 07\t직렬통신 설정: 응답모드, 115200 bps, 개수 7\n\tchange\tno journal yet: every step')
plan9=$(printf '192.168.0.9\tplanned\n\tstep 1\tgateway\tFC 02 06\tCAN 설정: 1M\n\tstep 2\tenvelope\t20 00 45 09\t직렬통신 설정: 응답모드, 115200 bps, 개수 9\n\tchange\tno journal yet: every step')
run 0 "$plan8
$plan9" "$@" --check apply "$work/set.toml" --list "$work/pair.csv" --journal "$work/journal"
expect "--check sends nothing" "$(arrived at-192.168.0.8)$(arrived at-192.168.0.9)" ""
# json_field FILE LINE EXPR: a field of the JSON object on a line of the output, as Python reads it.
json_field() { tr -d '\r' <"$1" | sed -n "$2p" | python3 -c "import json,sys; o=json.load(sys.stdin); print($3)"; }
"$@" --json apply "$work/set.toml" --list "$work/pair.csv" --journal "$work/journal" >"$work/json" 2>"$work/stderr"
expect "--json status" "$?" 0
expect "--json target" "$(json_field "$work/json" 1 "o['target'], o['values']['count'], o['result'], len(o['steps'])")" "192.168.0.8 7 sent 2"
expect "--json step" "$(json_field "$work/json" 2 "o['steps'][1]['bytes'], o['steps'][1]['meaning']")" "20 00 45 09 직렬통신 설정: 응답모드, 115200 bps, 개수 9"
expect "--json summary" "$(json_field "$work/json" 3 "o['summary']['sent'], o['summary']['targets'], o['status']")" "2 2 0"
took "sent with --json" at-192.168.0.8 "000006140420004507 fc0206 fc0206"
took "sent with --json to .9" at-192.168.0.9 "000006140420004509 fc0206 fc0206"
run 0 "$(printf '192.168.0.8\tunchanged\n192.168.0.9\tunchanged')" \
  "$@" apply "$work/set.toml" --list "$work/pair.csv" --journal "$work/journal"
expect "an unchanged device is sent nothing" "$(arrived at-192.168.0.8)$(arrived at-192.168.0.9)" ""
sed 's/^192.168.0.9,9,/192.168.0.9,10,/' "$work/pair.csv" >"$work/pair2.csv"
"$@" --check --json apply "$work/set.toml" --list "$work/pair2.csv" --journal "$work/journal" >"$work/json" 2>"$work/stderr"
expect "--check with a journal" "$(json_field "$work/json" 2 "o['result'], o['changes']")" "planned ['step 2 (직렬통신 설정): count: 9 → 10']"
expect "--check --json summary" "$(json_field "$work/json" 3 "o['summary']['unchanged'], o['summary']['planned'], o['check']")" "1 1 True"
run 0 "$(printf '192.168.0.8\tsent\n192.168.0.9\tsent')" \
  "$@" apply "$work/set.toml" --list "$work/pair2.csv" --journal "$work/journal" --force
took "--force sends again" at-192.168.0.8 "000006140420004507 fc0206 fc0206"
took "--force sends again to .9" at-192.168.0.9 "00000614042000450a fc0206 fc0206"
printf 'format = "morvane-journal"\nversion = [[[\n' >"$work/journal/192.168.0.8.toml"
run 1 "$(printf '192.168.0.8\tfailed\n192.168.0.9\tunchanged')" \
  "$@" apply "$work/set.toml" --list "$work/pair2.csv" --journal "$work/journal"
said "192.168.0.8: journal .*192.168.0.8.toml: line 2"
expect "a damaged journal sends nothing" "$(arrived at-192.168.0.8)" ""
run 2 "" "$@" apply "$work/set.toml" --list "$work/pair.csv" --journal "$work/no-such-folder"
said "no such folder"
run 2 "" "$@" send --to 192.168.0.8 --journal "$work/journal" FC 02 06
run 2 "" "$@" apply "$work/set.toml" --list "$work/pair.csv" --force
said "needs --journal"
"$@" --json apply "$work/set.toml" --list "$work/devices.csv" >"$work/json" 2>"$work/stderr"
expect "--json with a failure" "$?" 1
expect "--json failure" "$(json_field "$work/json" 2 "o['target'], o['result'], o['reason'] != ''")" "10.99.0.1 failed True"
expect "--json failure summary" "$(json_field "$work/json" 4 "o['summary']['failed'], o['status']")" "1 1"
took "--json with a failure at .8" at-192.168.0.8 "000006140420004507 fc0206 fc0206"
took "--json with a failure at .9" at-192.168.0.9 "0000061404200055ff fc0206 fc0206"
# --- bad sets and lists: status 2, nothing sent ---
printf 'format = "morvane-command-set"\nversion = 2\n' >"$work/v2.toml"
run 2 "" "$@" apply "$work/v2.toml" --to 192.168.0.8
said "v2.toml:2: format version 2"
printf 'target,count,mode\n192.168.0.8,7,4\n192.168.0.9,256,4\n' >"$work/range.csv"
run 2 "" "$@" apply "$work/set.toml" --list "$work/range.csv"
said "range.csv:3"
printf 'target,count,mode\n192.168.0.8,7,4\n192.168.0.8,8,4\n' >"$work/twice.csv"
run 2 "" "$@" apply "$work/set.toml" --list "$work/twice.csv"
said "named twice"
printf 'target,count\n192.168.0.8,7\n' >"$work/lacking.csv"
run 2 "" "$@" apply "$work/set.toml" --list "$work/lacking.csv"
said "\"mode\""
expect "nothing sent by bad input" "$(arrived at-192.168.0.8) $(arrived at-192.168.0.9)" " "

# --- no output over an input, however named: exit 2, both named, nothing sent, every input as it was ---
cp "$work/set.toml" "$work/set.orig"
cp "$work/devices.csv" "$work/devices.orig"
ln -s "$work/devices.csv" "$work/devices-link.csv"
mkdir -p "$work/sub"
# clash FIRST SECOND ARGS...: the run is refused naming both, and neither input changes.
clash() {
  first=$1
  second=$2
  shift 2
  run 2 "" "$@"
  said "$first and $second name the same file"
  cmp -s "$work/set.toml" "$work/set.orig" || fail "$*: the set changed"
  cmp -s "$work/devices.csv" "$work/devices.orig" || fail "$*: the device list changed"
}
list="$work/devices.csv"
clash --list --report "$@" apply "$work/set.toml" --list "$list" --report "$list"
clash SET --report "$@" apply "$work/set.toml" --list "$list" --report "$work/set.toml"
clash --list --log "$@" --log "$list" apply "$work/set.toml" --list "$list"
clash SET --log "$@" --log "$work/set.toml" apply "$work/set.toml" --list "$list"
clash --report --log "$@" --log "$work/out.csv" apply "$work/set.toml" --list "$list" --report "$work/out.csv"
clash --list --report "$@" apply "$work/set.toml" --list "$list" --report "$work/devices-link.csv"
clash --list --log "$@" --log "$work/sub/../devices.csv" apply "$work/set.toml" --list "$list"
(cd "$work/sub" && clash SET --report "$@" apply ../set.toml --list "$list" --report "$work/set.toml")
[ -e "$work/out.csv" ] && fail "a refused run wrote out.csv"
expect "nothing sent by clashes" "$(arrived at-192.168.0.8) $(arrived at-192.168.0.9)" " "

# --- files no reader may crash on: refused with their line, never a signal ---
awk 'BEGIN { printf "format = \"morvane-command-set\"\nversion = 1\n"; for (i = 0; i < 250000; i++) printf "a."; print "a = 1" }' >"$work/deep-key.toml"
awk 'BEGIN { printf "format = \"morvane-command-set\"\nversion = 1\n["; for (i = 0; i < 250000; i++) printf "a."; print "a]" }' >"$work/deep-table.toml"
awk 'BEGIN { printf "format = \"morvane-command-set\"\nversion = 1\nx = "; for (i = 0; i < 100000; i++) printf "{a="; printf "1"; for (i = 0; i < 100000; i++) printf "}"; print "" }' >"$work/deep-inline.toml"
for deep in deep-key deep-table deep-inline; do
  run 2 "" "$@" show "$work/$deep.toml"
  said "$deep.toml:3:[0-9]+: .*at most 8 levels deep"
  run 2 "" "$@" apply "$work/$deep.toml" --to 192.168.0.8
done

# --- nothing from outside forges a line: control characters refused where read, escaped where echoed ---
printf 'target\n"%s\tsent"\n' "$serial_target" >"$work/tab.csv"
run 2 "" "$@" apply "$work/serial.toml" --list "$work/tab.csv"
said "tab.csv:2: a field with a control character"
run 2 "" "$@" send --to "$(printf '192.168.0.8\nsent')" FC 02 06
said 'target "192.168.0.8\\nsent" holds a control character'
printf 'format = "morvane-command-set"\nversion = 1\n[[step]]\nroute = "\\u001B[2J"\nbytes = "FC 02 06"\n' >"$work/escape.toml"
run 2 "" "$@" show "$work/escape.toml"
said 'route "\\e\[2J"'
grep -q "$(printf '\033')" "$work/stderr" && fail "an escape reached the terminal raw"

# --- address commands and targets the send button refuses are refused by every way in ---
for bytes in "FC 01 C0 A8 00 00" "FC 01 C0 A8 00"; do
  printf 'format = "morvane-command-set"\nversion = 1\n[[step]]\nroute = "gateway"\nbytes = "%s"\n' "$bytes" >"$work/address.toml"
  run 2 "" "$@" apply "$work/address.toml" --to 192.168.0.8
  said "IP 설정이 잘못되었습니다"
done
run 0 "$(printf '192.168.0.8\tsent')" "$@" send --to 192.168.0.8 FC 01 C0 A8 00 0A 33
took "a seven-byte address command, once" at-192.168.0.8 "fc01c0a8000a33"
for target in 224.0.0.1 0.0.0.0 192.168.0.0 255.255.255.255 0xC0A80008 192.168.8; do
  run 2 "" "$@" send --to "$target" FC 02 06
done
printf 'format = "morvane-command-set"\nversion = 1\n[[step]]\nroute = "gateway"\nbytes = "FC 02 06"\n' >"$work/gateway.toml"
printf 'target\n127.0.0.1\nlocalhost\n' >"$work/twice-named.csv"
serial_before=$(cat "$work/serial")
run 2 "" "$@" apply "$work/gateway.toml" --list "$work/twice-named.csv"
said "twice-named.csv:3: a target named twice"
if [ "$kind" = wine ]; then
  printf 'target\nCOM1\n\\\\.\\COM1\n' >"$work/port-twice.csv"
else
  ln -s "$serial_target" "$work/port-link"
  printf 'target\n%s\n%s\n' "$serial_target" "$work/port-link" >"$work/port-twice.csv"
fi
run 2 "" "$@" apply "$work/serial.toml" --list "$work/port-twice.csv"
said "port-twice.csv:3: a target named twice"
expect "nothing sent by refused targets" "$(arrived at-192.168.0.8) $(arrived at-127.0.0.1) $(cat "$work/serial")" "  $serial_before"

# --- a serial frame holds 8 bytes: nine are refused, not cut; --log FILE.log is a candump log ---
run 1 "$(printf '%s\trefused' "$serial_target")" "$@" send --to "$serial_target" 01 02 03 04 05 06 07 08 09
said "fault \(9 bytes, more than the 8 a serial frame carries\)"
run 0 "$(printf '192.168.0.8\tsent')" "$@" --log "$work/traffic.log" send --to 192.168.0.8 --envelope 20 00 45 05
took "--log .log envelope" at-192.168.0.8 "000006140420004505"
grep -q ' 192.168.0.8-can 614#20004505 T' "$work/traffic.log" || fail "--log .log is no candump log: $(cat "$work/traffic.log")"

# --- a full disk under standard output is a failure, said on standard error ---
"$@" send --to 192.168.0.8 FC 02 06 >/dev/full 2>"$work/stderr" </dev/null
expect "status into /dev/full" "$?" "1"
said "standard output: No space left on device"
took "sent into /dev/full" at-192.168.0.8 "fc0206 fc0206"

# --- show, diff, version, help ---
run 0 "$(printf '1\tgateway\tFC 02 06\tx2\tCAN 설정: 1M\n2\tenvelope\t20 00 45 05\tx1\t직렬통신 설정: 응답모드, 115200 bps, 개수 5\tmode = (mode)\tcount = (count)')" \
  "$@" show "$work/set.toml"
run 0 "" "$@" diff "$work/set.toml" "$work/set.toml"
run 1 "$(printf 'step 1: route: gateway → serial\nstep 2: only in the first: 직렬통신 설정: 응답모드, 115200 bps, 개수 5')" \
  "$@" diff "$work/set.toml" "$work/serial.toml"
printf 'format = "morvane-command-set"\nversion = 1\n[[step]]\nroute = "envelope"\nbytes = "10 20 05 01 02 03 04"\n' >"$work/five.toml"
sed 's/10 20 05/10 20 06/' "$work/five.toml" >"$work/six.toml"
run 1 "step 1 (송신데이터설정): bytes: 10 20 05 01 02 03 04 → 10 20 06 01 02 03 04" "$@" diff "$work/five.toml" "$work/six.toml"
run 0 "morvanectl 1.0" "$@" --version
"$@" --help >"$work/help" 2>&1 || fail "--help"
grep -q "apply" "$work/help" || fail "--help lists no apply"

# --- set: settings by name, composed as the window composes them, on each route ---
run 0 "$(printf '192.168.0.8\tsent')" "$@" set --to 192.168.0.8 can_rate=500K led=0xFF
took "the gateway's settings, each twice" at-192.168.0.8 "fc0205 fc0205 fc03ff fc03ff"
run 0 "$(printf '192.168.0.8\tsent')" "$@" set --to 192.168.0.8 mode=응답모드 baud=115200 count=5 value=3
took "field devices' settings behind the gateway, in envelopes" at-192.168.0.8 "00000614028003 000006140420004505"
serial_before=$(serial_read)
run 0 "$(printf '%s\tsent' "$serial_target")" "$@" set --to "$serial_target" --speed 115200 data_type=1 value=3 
want="$serial_before"'$00000614420200103#'
expect "a wired device's setting in its frame" "$(soon "$want" serial_read)" "$want"
: >"$work/can-lines"
run 0 "$(printf '%s\tsent' "$can_target")" "$@" set --to "$can_target" --can-rate 500k value=3
expect "a setting through a CAN adapter" "$(soon "S6 O t61428003 F C " can_lines)" "S6 O t61428003 F C "
: >"$work/can-lines"
# Refused in a set's words, status 2, nothing sent.
run 2 "" "$@" set --to 192.168.0.8 can_rate=499K
said 'setting can_rate: "499K" is not 25K, 50K'
run 2 "" "$@" set --to 192.168.0.8 mode=응답모드
said "missing baud, count"
run 2 "" "$@" set --to "$serial_target" led=0xFF
said "a setting of the gateway"
run 2 "" "$@" set --to 192.168.0.8 colour=red
said 'no setting is named "colour"'
run 2 "" "$@" set --to 192.168.0.8 count
run 2 "" "$@" set --to 192.168.0.8 led=0 led=0xFF
said "given twice"
run 2 "" "$@" set --to 192.168.0.8 --to "$serial_target" led=0
"$@" --json set --to 192.168.0.8 can_rate=499K >"$work/json" 2>/dev/null
expect "a refusal's JSON summary" "$(json_field "$work/json" 1 "o['status'], 'can_rate' in o['reason']")" "2 True"
expect "nothing sent by set's refusals" "$(arrived at-192.168.0.8)$(cat "$work/can-lines")" ""
# A journal of settings: the check says each setting before and after, a
# device that holds them already is sent nothing, the others stay journalled.
mkdir "$work/settings-journal"
run 0 "$(printf '192.168.0.8\tplanned\n\tstep 1\tgateway\tFC 02 05\tCAN 설정: 500K\n\tchange\tcan_rate: (none) → 500K')" \
  "$@" --check set --to 192.168.0.8 --journal "$work/settings-journal" can_rate=500K
expect "set --check sends nothing" "$(arrived at-192.168.0.8)" ""
run 0 "$(printf '192.168.0.8\tsent')" "$@" set --to 192.168.0.8 --journal "$work/settings-journal" can_rate=500K led=0
took "settings journalled" at-192.168.0.8 "fc0205 fc0205 fc0300 fc0300"
run 0 "$(printf '192.168.0.8\tunchanged')" "$@" set --to 192.168.0.8 --journal "$work/settings-journal" led=0
expect "a setting the device holds is sent nothing" "$(arrived at-192.168.0.8)" ""
"$@" --json --check set --to 192.168.0.8 --journal "$work/settings-journal" can_rate=250K >"$work/json" 2>/dev/null
expect "set --json --check" "$(json_field "$work/json" 1 "o['result'], o['changes']")" "planned ['can_rate: 500K → 250K']"
run 0 "$(printf '192.168.0.8\tunchanged')" "$@" set --to 192.168.0.8 --journal "$work/settings-journal" led=0 can_rate=500K
# A first commissioning's check: no journal folder yet, every setting new, nothing made; a real run needs the folder.
run 0 "$(printf '192.168.0.8\tplanned\n\tstep 1\tgateway\tFC 03 FF\t상태LED 설정: 0xFF\n\tchange\tled: (none) → 0xFF')" \
  "$@" --check set --to 192.168.0.8 --journal "$work/no-journal-yet" led=0xFF
[ -e "$work/no-journal-yet" ] && fail "a check made the journal's folder"
run 2 "" "$@" set --to 192.168.0.8 --journal "$work/no-journal-yet" led=0xFF
said "no such folder"
expect "nothing sent for a journal not there" "$(arrived at-192.168.0.8)" ""
# Each device its own value from its list row.
printf 'target,count\n192.168.0.8,7\n192.168.0.9,9\n' >"$work/counts.csv"
run 0 "$(printf '192.168.0.8\tsent\n192.168.0.9\tsent')" "$@" set --list "$work/counts.csv" mode=응답모드 baud=115200
took "a listed count at .8" at-192.168.0.8 "000006140420004507"
took "a listed count at .9" at-192.168.0.9 "000006140420004509"
printf 'target,colour\n192.168.0.8,red\n' >"$work/colours.csv"
run 2 "" "$@" set --list "$work/colours.csv" led=0
said 'no setting is named "colour"'
"$@" show >"$work/settings" 2>&1
grep -q "^can_rate (alone)	Tavik-510	FC 02	" "$work/settings" || fail "show lists no gateway can_rate: $(cat "$work/settings")"
grep -q "^count	Tavik-520, 530, 540	20 00	a number 0 to 255" "$work/settings" || fail "show lists no count"

# --- nothing lost, hung or forged: planted links, a pipe, a check after a run, a reader that stops reading ---
mkdir -p "$work/J" "$work/outside"
printf 'victim\n' >"$work/outside/victim"
ln -s "$work/outside/victim" "$work/J/192.168.0.8.toml.writing"
ln "$work/outside/victim" "$work/J/192.168.0.9.toml.writing"
run 0 "$(printf '192.168.0.8\tsent\n192.168.0.9\tsent')" \
  "$@" apply "$work/set.toml" --list "$work/pair.csv" --journal "$work/J"
took "planted links: .8 sent" at-192.168.0.8 "000006140420004507 fc0206 fc0206"
took "planted links: .9 sent" at-192.168.0.9 "000006140420004509 fc0206 fc0206"
expect "planted links: the file outside the journal" "$(cat "$work/outside/victim")" "victim"
[ -L "$work/J/192.168.0.8.toml" ] && fail "the journal entry became a link"
grep -q 'target = "192.168.0.8"' "$work/J/192.168.0.8.toml" || fail "no journal entry for .8"
# An entry that is itself a link or a pipe is no journal: failed, nothing opened, nothing sent.
rm "$work/J/192.168.0.8.toml"
ln -s "$work/outside/victim" "$work/J/192.168.0.8.toml"
rm "$work/J/192.168.0.9.toml"
if [ "$kind" = linux ]; then mkfifo "$work/J/192.168.0.9.toml"; else cp "$work/outside/victim" "$work/J/192.168.0.9.toml"; fi
run 1 "$(printf '192.168.0.8\tfailed\n192.168.0.9\tfailed')" \
  timeout 20 "$@" apply "$work/set.toml" --list "$work/pair.csv" --journal "$work/J"
expect "a link or a pipe for an entry sends nothing" "$(arrived at-192.168.0.8)$(arrived at-192.168.0.9)" ""
run 0 "$(printf '192.168.0.8\tsent\n192.168.0.9\tsent')" \
  timeout 20 "$@" apply "$work/set.toml" --list "$work/pair.csv" --journal "$work/J" --force
took "--force over a link: sent" at-192.168.0.8 "000006140420004507 fc0206 fc0206"
took "--force over a pipe: sent" at-192.168.0.9 "000006140420004509 fc0206 fc0206"
expect "--force over a link: the file it led to" "$(cat "$work/outside/victim")" "victim"
[ -L "$work/J/192.168.0.8.toml" ] && fail "--force left the link in the journal"
# --check with the real run's report and log: every file as it was, byte for byte.
run 0 "$(printf '192.168.0.8\tsent\n192.168.0.9\tsent')" \
  "$@" --log "$work/real-log.tsv" apply "$work/set.toml" --list "$work/pair.csv" --report "$work/real.csv"
took "the real run" at-192.168.0.8 "000006140420004507 fc0206 fc0206"
: >"$work/at-192.168.0.9"
cp "$work/real.csv" "$work/real.csv.before"
cp "$work/real-log.tsv" "$work/real-log.before"
mkdir "$work/J3"
run 0 "$plan8
$plan9" "$@" --check --log "$work/real-log.tsv" apply "$work/set.toml" --list "$work/pair.csv" --report "$work/real.csv" \
  --journal "$work/J3"
cmp -s "$work/real.csv" "$work/real.csv.before" || fail "--check changed the report"
cmp -s "$work/real-log.tsv" "$work/real-log.before" || fail "--check changed the log"
# A reader that stops after the first line: every device still sent, said once, status 1.
awk 'BEGIN { print "target,count,mode"; for (i = 1; i <= 40; i++) printf "127.0.0.%d,%d,4\n", i + 1, i }' >"$work/forty.csv"
for i in $(seq 2 41); do ip addr add "127.0.0.$i/32" dev lo 2>/dev/null; done
python3 -u -c 'import select, socket, sys
peers = []
for i in range(2, 42):
    peer = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    peer.bind(("127.0.0.%d" % i, 8000))
    peers.append(peer)
print("ready", flush=True)
with open(sys.argv[1], "a", buffering=1) as out:
    while True:
        for peer in select.select(peers, [], [])[0]:
            out.write(peer.recv(65536).hex() + "\n")' "$work/at-any" >"$work/ready-any" &
any=$!
for _ in $(seq 100); do [ -s "$work/ready-any" ] && break; sleep 0.05; done
# (These peers do not answer: --answer-wait 0 prints each line as its device is done.)
# The reader takes one line and closes the pipe, whose room is one page: the
# JSON lines of forty devices are more than that, so morvanectl still has lines
# to write once the reader has gone, however the two are scheduled.
first=$(python3 -c '
import fcntl, os, subprocess, sys
read_end, write_end = os.pipe()
fcntl.fcntl(write_end, 1031, 4096)  # F_SETPIPE_SZ
with open(sys.argv[1], "w") as err:
    run = subprocess.Popen(sys.argv[3:], stdout=write_end, stderr=err, stdin=subprocess.DEVNULL)
os.close(write_end)
line = b""
while not line.endswith(b"\n"):
    byte = os.read(read_end, 1)
    if not byte:
        break
    line += byte
os.close(read_end)
status = run.wait()
open(sys.argv[2], "w").write(str(status))
sys.stdout.write(line.decode())
' "$work/stderr" "$work/head-status" "$@" --json apply "$work/set.toml" --list "$work/forty.csv" --answer-wait 0)
has_first() { printf '%s' "$first" | grep -q '"target": "127.0.0.2", .*"result": "sent", "evidence": "silent"'; }
has_first || fail "| head -1: the first line is '$first'"
expect "| head -1: status" "$(tr -d '\r' <"$work/head-status")" 1
said "standard output: "
expect "| head -1: said once" "$(grep -c 'standard output' "$work/stderr")" 1
expect "| head -1: every device sent" "$(soon 120 sh -c "wc -l <'$work/at-any' | tr -d ' '")" 120
kill "$any"
: >"$work/at-127.0.0.1"
# One device under two names: the journal is the device's, not the name's.
printf 'format = "morvane-command-set"\nversion = 1\n[[step]]\nroute = "gateway"\nbytes = "FC 02 05"\n' >"$work/gateway5.toml"
mkdir "$work/J2"
run 0 "$(printf 'localhost\tsent')" "$@" apply "$work/gateway.toml" --to localhost --journal "$work/J2"
run 0 "$(printf '127.0.0.1\tsent')" "$@" apply "$work/gateway5.toml" --to 127.0.0.1 --journal "$work/J2"
run 0 "$(printf 'localhost\tsent')" "$@" apply "$work/gateway.toml" --to localhost --journal "$work/J2"
took "one device under two names: sent each time" at-127.0.0.1 "fc0205 fc0205 fc0206 fc0206 fc0206 fc0206"
run 0 "$(printf 'localhost\tunchanged')" "$@" apply "$work/gateway.toml" --to localhost --journal "$work/J2"
# --check gives the run's verdict: a name that finds no address fails in the check too.
run 1 "$(printf 'no-such-host.invalid\tfailed\n\tstep 1\tgateway\tFC 02 06\tCAN 설정: 1M')" \
  "$@" --check apply "$work/gateway.toml" --to no-such-host.invalid
said "host name"
# A run that cannot start still ends its JSON lines with a summary.
"$@" --json apply "$work/missing.toml" --to 192.168.0.8 >"$work/json" 2>"$work/stderr"
expect "--json usage error: status" "$?" 2
expect "--json usage error: summary" "$(json_field "$work/json" 1 "o['status'], o['summary']['targets'], 'missing.toml' in o['reason']")" "2 0 True"
# Bytes that are no UTF-8 and C1 controls, wherever they reach JSON: valid UTF-8, kept apart.
# json_text FILE EXPR: EXPR of the lines' objects (os), once the output is known to be UTF-8 with no raw NEL.
json_text() { python3 -c 'import json, sys
raw = open(sys.argv[1], "rb").read().replace(b"\r", b"")
raw.decode("utf-8")
assert b"\xc2\x85" not in raw
os = [json.loads(line) for line in raw.decode().splitlines()]
print(eval(sys.argv[2]))' "$1" "$2"; }
printf 'target,count,mode\n192.168.0.8,7\302\205,4\n' >"$work/nel.csv"
"$@" --json apply "$work/set.toml" --list "$work/nel.csv" >"$work/json" 2>"$work/stderr"
expect "--json of a C1 control: status" "$?" 2
expect "--json of a C1 control" "$(json_text "$work/json" "'7\x85' in os[-1]['reason']")" "True"
if [ "$kind" = linux ]; then
  # Wine turns the arguments' bytes into UTF-16 before the program sees them.
  "$@" --json send --to "$(printf '/dev/\376')" --to "$(printf '/dev/\377')" 80 05 >"$work/json" 2>"$work/stderr"
  expect "--json of paths' bytes" "$(json_text "$work/json" "[o['target'] for o in os[:2]]")" "['/dev/\\udcfe', '/dev/\\udcff']"
  "$@" --json apply "$work/set.toml" --list "$(printf '%s/l\377.csv' "$work")" >"$work/json" 2>"$work/stderr"
  expect "--json of an echoed path" "$(json_text "$work/json" "os[-1]['status'], '/l\udcff.csv' in os[-1]['reason']")" "(2, True)"
fi
expect "nothing stray at the gateways" "$(arrived at-192.168.0.8)$(arrived at-192.168.0.9)" ""

# --- devices called done only when they were: adapters that refuse late or go away ---
printf 'format = "morvane-command-set"\nversion = 1\n[[step]]\nroute = "can"\nbytes = "80 05"\n[[step]]\nroute = "can"\nbytes = "80 06"\n' >"$work/can.toml"
mkdir "$work/JC"
run 1 "$(printf '%s\tfailed' "$late_target")" "$@" apply "$work/can.toml" --to "$late_target" --can-rate 500k --journal "$work/JC"
said "refused the frame \(BELL\)"
socat pty,raw,echo=0,link="$work/leavingport" SYSTEM:"sh $work/leaving-adapter.sh" &
leaving=$!
for _ in $(seq 50); do [ -e "$work/leavingport" ] && break; sleep 0.1; done
run 1 "$(printf '%s\tfailed' "$leaving_target")" "$@" apply "$work/can.toml" --to "$leaving_target" --can-rate 500k --journal "$work/JC"
kill "$leaving" 2>/dev/null
# (On Windows a cleared entry is a mark that the device is being sent, which holds no step.)
expect "no journal entry for adapters that failed" "$(cat "$work"/JC/* 2>/dev/null | grep -c '^\[\[step\]\]')" 0
if [ "$kind" = linux ]; then
  # A journal on a full disk: the device is sent, the run says the journal
  # was not written, and the next run sends again rather than trust the old entry.
  cat >"$work/full-disk.sh" <<'FULL'
set -u
journal=$1
shift
mount -t tmpfs -o size=64k tmpfs "$journal" || exit 99
"$@" apply "$WORK/count.toml" --to 127.0.0.1 --journal "$journal" >"$WORK/full-1" 2>&1
# The entry kept under a second name, so that clearing it frees no room.
ln "$journal/127.0.0.1.toml" "$journal/kept"
dd if=/dev/zero of="$journal/fill" bs=4k 2>/dev/null
"$@" apply "$WORK/gateway5.toml" --to 127.0.0.1 --journal "$journal" >"$WORK/full-2" 2>&1
echo "status $?" >>"$WORK/full-2"
rm "$journal/fill"
"$@" apply "$WORK/count.toml" --to 127.0.0.1 --journal "$journal" >"$WORK/full-3" 2>&1
FULL
  cp "$work/gateway.toml" "$work/count.toml"
  # Under /dev, where a chroot's namespace can keep its mounts to itself.
  full=$(mktemp -d /dev/shm/morvane-full.XXXXXX)
  WORK=$work sh "$here/../tools/private_mounts.sh" sh "$work/full-disk.sh" "$full" "$@"
  status=$?
  rm -rf "$full"
  if [ "$status" = 99 ] || [ "$status" = 98 ]; then
    echo "note: no tmpfs could be mounted here; the full-disk rows were not run" >&2
  else
    expect "full disk: run 1" "$(tr -d '\r' <"$work/full-1")" "$(printf '127.0.0.1\tsent\tanswered')"
    grep -q "sent, but the journal was not written: .*No space left on device" "$work/full-2" || fail "full disk: run 2 said $(cat "$work/full-2")"
    grep -q "status 1" "$work/full-2" || fail "full disk: run 2's status: $(cat "$work/full-2")"
    expect "full disk: run 3 sends again" "$(tr -d '\r' <"$work/full-3")" "$(printf '127.0.0.1\tsent\tanswered')"
    took "full disk: every run sent" at-127.0.0.1 "fc0205 fc0205 fc0206 fc0206 fc0206 fc0206"
  fi
fi

# --- port 6500 held by another program: its gateways fail, nothing is sent ---
python3 -u -c 'import socket, time
held = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
held.bind(("0.0.0.0", 6500))
print("ready")
time.sleep(600)' >"$work/ready-holder" &
holder=$!
for _ in $(seq 100); do [ -s "$work/ready-holder" ] && break; sleep 0.05; done
run 1 "$(printf '192.168.0.8\tfailed')" "$@" send --to 192.168.0.8 FC 02 06
said "port 6500 is in use"
kill "$holder"

[ "$failures" = 0 ] && echo "morvanectl: every case as wanted" || exit 1
