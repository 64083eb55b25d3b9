#!/bin/sh
# morvane-sim against morvanectl, as a user rehearses a commissioning: a set
# applied to 40 simulated gateways (two lose every datagram) and checked
# against the state file; a field device on a serial line and one behind an
# adapter; faults; hostile datagrams; the state on SIGUSR1; a second run
# after a killed one. Inside in_netns.sh.
# Usage: sim_e2e_test.sh MORVANE_SIM MORVANECTL
set -u
# Pseudo-terminals of its own: a private devpts instance in a mount namespace,
# so that the numbers a killed run leaves are never taken by other tests.
if [ -z "${MORVANE_OWN_PTS:-}" ]; then
  export MORVANE_OWN_PTS=1
  own_pts='mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts /dev/pts && mount --bind /dev/pts/ptmx /dev/ptmx'
  if sh "$(dirname "$0")/../tools/private_mounts.sh" sh -c "$own_pts" 2>/dev/null; then
    exec sh "$(dirname "$0")/../tools/private_mounts.sh" sh -c "$own_pts && exec sh \"\$0\" \"\$@\"" "$0" "$@"
  fi
  echo "note: no private pseudo-terminals here; the machine's are shared with other tests" >&2
fi
sim=$1
ctl=$2
work=$(mktemp -d)
pids=""
cleanup() { for pid in $pids; do kill "$pid" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect() { [ "$2" = "$3" ] || fail "$1: '$2', wanted '$3'"; }
has() { grep -E -q -- "$2" "$1" || fail "$1 lacks '$2': $(cat "$1")"; }

# start NAME ARGS...: the simulator in the background, once it says it is ready.
start() {
  name=$1
  shift
  "$sim" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  sim_pid=$!
  pids="$pids $sim_pid"
  for _ in $(seq 100); do grep -q ready "$work/$name.err" 2>/dev/null && return 0; sleep 0.05; done
  fail "$name did not start: $(cat "$work/$name.err")"
}
stop() { kill "$sim_pid"; wait "$sim_pid"; expect "$1 exit status" "$?" 0; }
# state FILE: the simulator's state asked for (SIGUSR1) and waited for; the file is written whole or not at all.
state() {
  rm -f "$1"
  kill -USR1 "$sim_pid"
  for _ in $(seq 100); do [ -e "$1" ] && return 0; sleep 0.05; done
  fail "no state written to $1"
}

for i in $(seq 10 49); do ip addr add "192.168.0.$i/32" dev lo; done

# --- 40 gateways, two of them losing every datagram ---
cat >"$work/set.toml" <<'SET'
format = "morvane-command-set"
version = 1

[[step]]
route = "gateway"
bytes = "FC 03 FF"

[[step]]
route = "envelope"
bytes = "20 00 45 05"
open = { count = "count" }

[[step]]
route = "envelope"
bytes = "10 40 00 64"
open = { period = "period" }
SET
echo "target,count,period" >"$work/list.csv"
for i in $(seq 10 49); do echo "192.168.0.$i,$i,$((i * 100))" >>"$work/list.csv"; done
start plant --gateway 192.168.0.10-192.168.0.49 --loss 192.168.0.20=100 --loss 192.168.0.33=100 --state "$work/state.toml"
"$ctl" apply "$work/set.toml" --list "$work/list.csv" >"$work/apply.out" 2>&1
expect "apply" "$?" 0  # a datagram with no reply cannot tell the sender it was lost
stop plant
expect "devices in the state" "$(grep -c '^\[\[device\]\]' "$work/state.toml")" 76
has "$work/state.toml" '^lost = 8$'  # the LED step goes twice, as every gateway setting
"$sim" check "$work/state.toml" "$work/set.toml" "$work/list.csv" >"$work/check.out" 2>"$work/check.err"
expect "check status" "$?" 1
expect "devices differing" "$(grep -v '	same$' "$work/check.out" | tr '\n' ' ')" "192.168.0.20	missing 192.168.0.33	missing "
expect "devices the same" "$(grep -c '	same$' "$work/check.out")" 38
has "$work/check.err" '^192.168.0.33: field period: should hold 3300, holds none$'
# Every other device holds its own values from the list.
has "$work/state.toml" '^count = "49"$'
has "$work/state.toml" '^period = "4900"$'

# --- a field device on a serial line, one behind an adapter, the state on request ---
"$sim" --serial "$work/dev" --adapter pty --bell "$work/none" >/dev/null 2>"$work/usage.err"
expect "a fault for no device" "$?" 2
has "$work/usage.err" "no simulated device"
[ -e "$work/dev" ] && fail "a refused run left its link"
start lines --serial "$work/dev" --adapter "$work/adp" --state "$work/lines.toml"
"$ctl" send --to "$work/dev" 20 00 45 07 >/dev/null 2>&1
expect "serial send" "$?" 0
"$ctl" send --to "slcan:$work/adp" --can-rate 250k 80 09 >/dev/null 2>&1
expect "adapter send" "$?" 0
state "$work/lines.toml"
has "$work/lines.toml" "^target = \"$work/dev\"$"
has "$work/lines.toml" '^count = "7"$'
has "$work/lines.toml" '^can_rate = "250k"$'
has "$work/lines.toml" '^value = "9"$'
has "$work/lines.out" "^slcan:$work/adp	field	taken	값 9$"
# A second run after a killed one finds its old links and makes them anew,
# also where another program's terminals have since taken their numbers: those
# are left alone (a terminal window opened meanwhile would get the answers).
old_dev=$(readlink "$work/dev")
old_adp=$(readlink "$work/adp")
kill -9 "$sim_pid"; wait "$sim_pid" 2>/dev/null
cat >"$work/taker.py" <<'TAKER'
import os, signal, sys, time
wanted = set(sys.argv[1:])
held = []
for _ in range(300):
    master, slave = os.openpty()
    held.append((master, os.ttyname(slave)))
    if wanted <= {name for _, name in held}:
        break
print("taken" if wanted <= {name for _, name in held} else "not taken", flush=True)
def report(*_):
    heard = 0
    for master, name in held:
        if name in wanted:
            os.set_blocking(master, False)
            try:
                heard += len(os.read(master, 4096))
            except BlockingIOError:
                pass
    print("heard", heard, flush=True)
    sys.exit(0)
signal.signal(signal.SIGTERM, report)
while True:
    time.sleep(1)
TAKER
python3 -u "$work/taker.py" "$old_dev" "$old_adp" >"$work/taker.out" &
taker=$!
pids="$pids $taker"
for _ in $(seq 100); do [ -s "$work/taker.out" ] && break; sleep 0.05; done
expect "the old numbers taken by another program" "$(cat "$work/taker.out")" "taken"
start again --serial "$work/dev" --adapter "$work/adp"
[ "$(readlink "$work/dev")" = "$old_dev" ] && fail "the second run opened another program's terminal $old_dev"
"$ctl" send --to "$work/dev" 80 02 >/dev/null 2>&1
expect "serial send after a killed run" "$?" 0
"$ctl" send --to "slcan:$work/adp" --can-rate 250k 80 03 >/dev/null 2>&1
expect "adapter send after a killed run" "$?" 0
stop again
kill "$taker"; wait "$taker"
expect "another program's terminals heard nothing" "$(tail -n 1 "$work/taker.out")" "heard 0"

# --- a line another program holds is not shared: a third simulator on it is refused, naming the holder ---
start holder --serial "$work/held"
holder_pid=$sim_pid
start user --serial "$work/held"
"$sim" --serial "$work/held" >/dev/null 2>"$work/held.err"
expect "a line in use" "$?" 2
has "$work/held.err" "held: in use by another program: morvane-sim \(pid $sim_pid\)"
stop user
sim_pid=$holder_pid
stop holder

# --- a terminal the simulator opened is left as it found it: its settings, and open to others ---
socat pty,link="$work/wire-a",raw,echo=0 pty,link="$work/wire-b",raw,echo=0 &
pids="$pids $!"
for _ in $(seq 100); do [ -e "$work/wire-a" ] && break; sleep 0.05; done
stty -F "$work/wire-a" 9600 cs7 parenb icanon echo
before=$(stty -F "$work/wire-a" -g)
start found --serial "$work/wire-a"
stop found
expect "a terminal's settings after the simulator" "$(stty -F "$work/wire-a" -g)" "$before"
# Root may open a terminal held for exclusive use; without CAP_SYS_ADMIN nobody may.
setpriv --bounding-set -sys_admin sh -c "exec 3<>'$work/wire-a'" 2>"$work/exclusive.err" ||
  fail "the terminal is still held for the simulator alone: $(cat "$work/exclusive.err")"

# --- faults: an adapter that answers BELL, a device that goes away, a delay ---
start faults --adapter "$work/adp" --bell "$work/adp" --serial "$work/dev" --gone "$work/dev@1" \
  --gateway 192.168.0.10 --delay 192.168.0.10=400 --state "$work/faults.toml"
"$ctl" send --to "slcan:$work/adp" --can-rate 500k 80 05 >"$work/bell.out" 2>"$work/bell.err"
expect "a BELL answer" "$?" 1
has "$work/bell.err" "refused the frame \(BELL\)"
has "$work/bell.err" "bus error"
# Frames do not wait for each other's answers: each refusal is matched to its
# own frame and said with its flags, however many were on their way.
{ printf 'format = "morvane-command-set"\nversion = 1\n'
  for n in $(seq 20); do printf '\n[[step]]\nroute = "can"\nbytes = "20 00 45 %02X"\n' "$n"; done; } >"$work/twenty.toml"
"$ctl" apply "$work/twenty.toml" --to "slcan:$work/adp" --can-rate 500k >/dev/null 2>"$work/bells.err"
expect "twenty BELL answers" "$?" 1
has "$work/bells.err" "20 frames refused, the last: the adapter refused the frame \(BELL\): .*bus error"
"$ctl" send --to "$work/dev" 80 01 >/dev/null 2>&1
expect "the device's last command" "$?" 0
for _ in $(seq 100); do grep -q "has gone away" "$work/faults.err" && break; sleep 0.05; done
"$ctl" send --to "$work/dev" 80 02 >/dev/null 2>"$work/gone.err"
expect "a device gone away" "$?" 1
"$ctl" send --to 192.168.0.10 FC 03 00 --answer-wait 0 >/dev/null 2>&1  # not waiting for its answer
state "$work/faults.toml"
grep -q '^led' "$work/faults.toml" && fail "a delayed command was taken at once"
sleep 0.5
stop faults
has "$work/faults.toml" '^led = "0"$'
has "$work/faults.toml" '^value = "1"$'
grep -q '^value = "2"$' "$work/faults.toml" && fail "a gone device took a command"

# --- an adapter that never answers: nothing is taken for granted ---
start mute --adapter "$work/mute" --silent "slcan:$work/mute"
"$ctl" send --to "slcan:$work/mute" --can-rate 500k 80 05 >/dev/null 2>"$work/mute.err"
expect "a silent adapter" "$?" 1
has "$work/mute.err" "no answer to S6 within 300 ms"
stop mute

# --- evidence behind an adapter: the field device answers; on a bus with no node on it
# nothing acknowledges the frame and the adapter's flags say so: unreachable ---
start heard --adapter "$work/heard"
"$ctl" send --to "slcan:$work/heard" --can-rate 500k 80 05 >"$work/heard-ctl.out" 2>&1
expect "a field device behind an adapter" "$(cut -f2,3 "$work/heard-ctl.out")" "$(printf 'sent\tanswered')"
stop heard
start noack --adapter "$work/noack" --no-ack "slcan:$work/noack"
"$ctl" send --to "slcan:$work/noack" --can-rate 500k 80 05 >"$work/noack-ctl.out" 2>"$work/noack-ctl.err"
expect "a bus nobody acknowledges: status" "$?" 1
expect "a bus nobody acknowledges" "$(cut -f2,3 "$work/noack-ctl.out")" "$(printf 'failed\tunreachable')"
has "$work/noack-ctl.err" "could not be reached: no node on the bus acknowledged the frames \(the adapter's flags: .*bus error"
stop noack

# --- a state file that could not be written: refused before anything is taken ---
timeout 10 "$sim" --gateway 192.168.0.10 --state "$work/no/such/folder/state.toml" >/dev/null 2>"$work/nostate.err"
expect "a state file in a missing folder" "$?" 2
has "$work/nostate.err" "no/such/folder: No such file or directory"
grep -q ready "$work/nostate.err" && fail "the simulator started with a state file it cannot write"

# --- a reader of the printed lines that stops reading: the simulator still ends and writes its state ---
mkfifo "$work/unread"
sleep 30 <"$work/unread" &
pids="$pids $!"
"$sim" --gateway 192.168.0.10 --state "$work/unread.toml" >"$work/unread" 2>"$work/unread.err" &
sim_pid=$!
pids="$pids $sim_pid"
for _ in $(seq 100); do grep -q ready "$work/unread.err" && break; sleep 0.05; done
python3 -c '
import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for i in range(5000):
    s.sendto(bytes([0xfc, 0x02, i % 7]), ("192.168.0.10", 8000))
'
sleep 0.3
kill "$sim_pid"
for _ in $(seq 60); do kill -0 "$sim_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$sim_pid" 2>/dev/null && { fail "a simulator whose output is not read did not end"; kill -9 "$sim_pid"; }
wait "$sim_pid"
expect "unread output: exit status" "$?" 0
has "$work/unread.toml" '^taken = 5000$'

# --- anything from anyone on the network: counted, never trusted ---
start hostile --gateway 192.168.0.10 --state "$work/hostile.toml"
python3 - <<'PY'
import os, socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for n in (0, 1, 4, 5, 6, 9, 200, 1500, 65000):
    s.sendto(os.urandom(n), ("192.168.0.10", 8000))
s.sendto(b"\x00\x00\x06\x14\x02\xfc\x02", ("192.168.0.10", 8000))   # a gateway command on the bus
s.sendto(b"\xfc\x03\xff", ("127.0.0.1", 8000))                      # no simulated gateway there
s.sendto(b"\xfc\x02\x01", ("192.168.0.10", 8000))
PY
sleep 0.3
stop hostile
has "$work/hostile.toml" '^can_rate = "50K"$'
has "$work/hostile.toml" '^elsewhere = 1$'
has "$work/hostile.out" '^127\.0\.0\.1	-	elsewhere	no simulated gateway here: FC 03 FF$'
expect "lines printed" "$(wc -l <"$work/hostile.out")" 12
has "$work/hostile.out" '(65000 bytes)'

# --- a datagram forged from one simulated gateway to another: taken, never answered, no endless exchange ---
start forged --gateway 192.168.0.10 --gateway 192.168.0.11
# The simulator holds port 8000 everywhere: the forgery is a raw datagram from 192.168.0.10:8000.
python3 - <<'PY'
import socket, struct
s = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_UDP)
s.bind(("192.168.0.10", 0))
payload = bytes([0xfc, 0x02, 0x05])
s.sendto(struct.pack("!HHHH", 8000, 8000, 8 + len(payload), 0) + payload, ("192.168.0.11", 0))
PY
sleep 0.5
stop forged
expect "a datagram from a port 8000: taken once, no answer" "$(wc -l <"$work/forged.out" | tr -d ' ')" 1

# --- one line named twice: refused, not a simulator talking to itself ---
(cd "$(dirname "$work")" && timeout 10 "$sim" --serial "$work/twice" --serial "./$(basename "$work")/twice" >/dev/null 2>"$work/twice.err")
expect "a line named twice: status" "$?" 2
has "$work/twice.err" "is given twice"
(cd "$(dirname "$work")" && timeout 10 "$sim" --serial "$work/twice2" --adapter "./$(basename "$work")/twice2" >/dev/null 2>"$work/twice2.err")
expect "a line as a device's and an adapter's: status" "$?" 2

# --- a state file that is a folder, empty, or on a full disk: refused at the start ---
for state in "$work" / ""; do
  timeout 10 "$sim" --gateway 192.168.0.10 --state "$state" >/dev/null 2>"$work/badstate.err"
  expect "--state '$state': status" "$?" 2
  grep -q ready "$work/badstate.err" && fail "--state '$state': the simulator started"
done
# The longest name a folder takes is a name like any other: its temporary file's is cut.
long=$(printf '%0255d' 0)
start longname --gateway 192.168.0.10 --state "$work/$long"
state "$work/$long"
stop longname
has "$work/$long" '^format = "morvane-sim-state"'
expect "no temporary state files left" "$(ls -a "$work" | grep -c "\.tmp-" || true)" 0
timeout 10 "$sim" --gateway 192.168.0.10 --state /dev/full/state.toml >/dev/null 2>"$work/badstate.err"
expect "--state under /dev/full: status" "$?" 2
small=$(mktemp -d /dev/shm/morvane-full.XXXXXX)
if sh "$(dirname "$0")/../tools/private_mounts.sh" sh -c "mount -t tmpfs -o size=16k tmpfs '$small' && dd if=/dev/zero of='$small/fill' bs=4k 2>/dev/null; timeout 10 '$sim' --gateway 192.168.0.10 --state '$small/state.toml' >/dev/null 2>'$work/full.err'; echo \$? >'$work/full.status'"; then
  expect "--state on a full disk: status" "$(cat "$work/full.status")" 2
  has "$work/full.err" "No space left on device"
else
  echo "note: no tmpfs could be mounted here; the full-disk state row was not run" >&2
fi
rmdir "$small"

# --- four connections to one wired line, one after another: every one taken ---
start wired --serial "$work/wired"
for value in 1 2 3 4; do "$ctl" send --to "$work/wired" --speed 115200 80 0$value >/dev/null 2>&1; done
sleep 0.5
stop wired
expect "four connections to one line" "$(cut -f3,4 "$work/wired.out" | tr '\t\n' ' ' | sed 's/ $//')" "taken 값 1 taken 값 2 taken 값 3 taken 값 4"

# --- a delay under a flood of the largest datagrams: held within its bound, the rest lost and counted ---
start flood --gateway 192.168.0.10 --delay 5000 --state "$work/flood.toml" --quiet
python3 -c '
import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 1 << 20)
import time
payload = bytes([0xfc, 0x02, 0x05]) + bytes(65504)
for i in range(6000):
    s.sendto(payload, ("192.168.0.10", 8000))
    if i % 10 == 0:
        time.sleep(0.001)
'
# 6,000 datagrams of 64 KiB are 390 MB; held within the bound they stay near 64 MiB.
rss=$(awk '/VmHWM/ { print $2 }' "/proc/$sim_pid/status")
[ "${rss:-0}" -lt 200000 ] || fail "a delay under a flood held ${rss} kB"
stop flood
has "$work/flood.toml" '^lost = [1-9]'

# --- evidence of delivery: a gateway that answers, one that stays silent, an address with
# nothing on port 8000, and one where no device answers address resolution (a veth whose
# far end has no address); the journal keeps only what reached a device ---
ip link add morvane-v0 type veth peer name morvane-v1 && ip addr add 10.77.0.1/24 dev morvane-v0 &&
  ip link set morvane-v0 up && ip link set morvane-v1 up
# A computer with nothing on port 8000, in a network namespace of its own
# (here the simulator takes port 8000 on every address).
unshare --net sleep 600 &
far=$!
pids="$pids $far"
sleep 0.2
ip link add morvane-p0 type veth peer name morvane-p1 && ip link set morvane-p1 netns "$far" &&
  ip addr add 10.78.0.1/24 dev morvane-p0 && ip link set morvane-p0 up &&
  nsenter -t "$far" -n sh -c 'ip addr add 10.78.0.2/24 dev morvane-p1 && ip link set morvane-p1 up && ip link set lo up'
printf 'target,count\n192.168.0.10,1\n192.168.0.11,2\n10.78.0.2,3\n10.77.0.2,4\n' >"$work/four.csv"
printf 'format = "morvane-command-set"\nversion = 1\n[[step]]\nroute = "envelope"\nbytes = "20 00 45 05"\n[step.open]\ncount = "count"\n' >"$work/count.toml"
mkdir "$work/evidence-journal"
start evidence --gateway 192.168.0.10-192.168.0.11 --silent 192.168.0.11
"$ctl" --json apply "$work/count.toml" --list "$work/four.csv" --journal "$work/evidence-journal" >"$work/evidence.out" 2>"$work/evidence.err"
expect "evidence: status" "$?" 1
stop evidence
expect "evidence of each" "$(sed -n 's/.*"target": "\([^"]*\)".*"result": "\([a-z]*\)", "evidence": "\([a-z]*\)".*/\1 \2 \3/p' "$work/evidence.out" | tr '\n' ',')" \
  "192.168.0.10 sent answered,192.168.0.11 sent silent,10.78.0.2 failed unreachable,10.77.0.2 failed unreachable,"
has "$work/evidence.out" '"target": "10.78.0.2".*"reason": "could not be reached: Connection refused \(ICMP port unreachable'
has "$work/evidence.out" '"target": "10.77.0.2".*"reason": "could not be reached: No route to host \(ICMP host unreachable: no device answered address resolution'
expect "the journal holds what reached a device" "$(ls "$work/evidence-journal" | tr '\n' ' ')" "192.168.0.10.toml 192.168.0.11.toml "
# --require-answer fails the silent one too; --answer-wait 0 waits for nothing.
start evidence2 --gateway 192.168.0.10-192.168.0.11 --silent 192.168.0.11
"$ctl" send --to 192.168.0.10 --to 192.168.0.11 --require-answer FC 03 FF >"$work/require.out" 2>"$work/require.err"
expect "--require-answer: status" "$?" 1
expect "--require-answer" "$(tr '\n' ' ' <"$work/require.out")" "$(printf '192.168.0.10\tsent\tanswered 192.168.0.11\tfailed\tsilent ')"
has "$work/require.err" "192.168.0.11: nothing came back from it within the answer wait \(--require-answer\)"
# A signal ends the wait: the silent device is printed, and the run says why it stopped.
# (Signalled once the simulator has taken both copies of its datagram: by then
# every device was sent, whether the run is in its wait yet or a moment before.)
taken_before=$(grep -c '^192.168.0.11' "$work/evidence2.out")
# morvanectl itself is signalled, once: timeout(1) would pass the signal on
# to its whole group as well, a second signal, which ends a run at once.
"$ctl" send --to 192.168.0.11 --answer-wait 600 FC 03 FF >"$work/waiting.out" 2>"$work/waiting.err" &
waiting=$!
( sleep 30; kill -KILL "$waiting" 2>/dev/null ) &
watchdog=$!
for _ in $(seq 200); do [ "$(grep -c '^192.168.0.11' "$work/evidence2.out")" -ge $((taken_before + 2)) ] && break; sleep 0.05; done
kill -TERM "$waiting" 2>/dev/null
wait "$waiting"
expect "a signal in the wait: status" "$?" 1
kill "$watchdog" 2>/dev/null
expect "a signal in the wait: the line" "$(cat "$work/waiting.out")" "$(printf '192.168.0.11\tsent\tsilent')"
has "$work/waiting.err" "stopped by a signal while waiting for what the devices send back"
stop evidence2

# --- a state file that tries to forge check's lines: escaped ---
printf 'format = "morvane-command-set"\nversion = 1\n[[step]]\nroute = "gateway"\nbytes = "FC 02 06"\n' >"$work/forge-set.toml"
printf 'target\n192.168.0.8\n' >"$work/forge.csv"
printf 'format = "morvane-sim-state"\nversion = 1\n[counts]\n[[device]]\ntarget = "192.168.0.8\\tsame\\n\\u001b[2J"\ndevice = "gateway"\ncan_rate = "1M"\n' >"$work/forge-state.toml"
"$sim" check "$work/forge-state.toml" "$work/forge-set.toml" "$work/forge.csv" >"$work/forge.out" 2>"$work/forge.err"
grep -q "$(printf '\033')" "$work/forge.out" "$work/forge.err" && fail "check passed an escape to the terminal"
grep -q "$(printf '^192.168.0.8\tsame$')" "$work/forge.out" && fail "check printed a forged line: $(cat "$work/forge.out")"

[ "$failures" -eq 0 ] && echo "all morvane-sim rows passed"
exit "$failures"
