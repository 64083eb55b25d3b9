#!/bin/sh
# The example playbook against a plant of four lines, each line's host in a
# network namespace of its own with its own simulated gateways (an
# interpreter wrapper per host enters it), the sets and lists on the
# controller: check mode on hosts that never saw them sends nothing, writes
# nothing and names each setting before and after; the first run sends each
# line its devices' bytes and reports changed; the second, with the journals,
# reports ok and sends nothing; a count changed on the controller shows in
# the next check; the line whose gateway cannot be reached fails alone.
# Inside in_netns.sh. Usage: plant_playbook_test.sh MORVANE_SIM MORVANECTL
set -u
here=$(cd "$(dirname "$0")" && pwd)
sim=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
ctl=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
pids=""
cleanup() { for pid in $pids; do kill "$pid" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect() { [ "$2" = "$3" ] || fail "$1: '$2', wanted '$3'"; }
has() { grep -E -q -- "$2" "$1" || fail "$1 lacks '$2': $(tail -20 "$1")"; }

mkdir -p "$work/collections/ansible_collections/morvane"
ln -s "$here/../../ansible/morvane/tavik" "$work/collections/ansible_collections/morvane/tavik"
# The example playbook, and its lines' files beside it as on a controller.
cp "$here/../../ansible/morvane/tavik/examples/commission.yml" "$work/commission.yml"
# What the playbook's two tasks leave on a device, as a set, for the simulator's check.
cat >"$work/settings.toml" <<'SET'
format = "morvane-command-set"
version = 1

[[step]]
route = "gateway"
bytes = "FC 02 05"

[[step]]
route = "envelope"
bytes = "20 00 45 05"
open = { count = "count" }
SET
protocol="$here/../../ansible/morvane/tavik/examples/lines/line1/protocol.toml"
printf '[lines]\n' >"$work/inventory.ini"
for line in 1 2 3 4; do
  # The line's network: its own namespace, held open by a process that sleeps;
  # beside its gateways a network where no device answers address resolution
  # (a veth whose far end has no address).
  unshare --net sh -c "ip link set lo up; ip addr add 192.168.0.8/32 dev lo; ip addr add 192.168.0.9/32 dev lo;
    ip link add v0 type veth peer name v1 && ip addr add 10.77.0.1/24 dev v0 && ip link set v0 up && ip link set v1 up;
    exec sleep 3600" &
  holder=$!
  pids="$pids $holder"
  # Its network is set up once it sleeps; before, /proc would name ours.
  for _ in $(seq 200); do [ "$(cat "/proc/$holder/comm" 2>/dev/null)" = sleep ] && break; sleep 0.05; done
  enter="nsenter --net=/proc/$holder/ns/net"
  mkdir -p "$work/line$line" "$work/lines/line$line"
  cp "$protocol" "$work/lines/line$line/protocol.toml"
  printf '#!/bin/sh\nexec %s python3 "$@"\n' "$enter" >"$work/line$line/python"
  chmod +x "$work/line$line/python"
  silent=""
  [ "$line" = 4 ] && silent="--silent 192.168.0.9"
  # shellcheck disable=SC2086
  $enter "$sim" --gateway 192.168.0.8-192.168.0.9 $silent --quiet --state "$work/line$line/state.toml" \
    2>"$work/line$line/sim.err" &
  pids="$pids $!"
  echo "$!" >"$work/line$line/sim.pid"
  if [ "$line" = 3 ]; then
    printf 'target,count\n192.168.0.8,3\n10.99.0.1,4\n' >"$work/lines/line$line/devices.csv"  # no route to the second
  elif [ "$line" = 4 ]; then
    # One that answers, one that stays silent, one nobody is at.
    printf 'target,count\n192.168.0.8,5\n192.168.0.9,6\n10.77.0.2,7\n' >"$work/lines/line$line/devices.csv"
  else
    printf 'target,count\n192.168.0.8,%s\n192.168.0.9,%s\n' "$line" "$((line + 10))" >"$work/lines/line$line/devices.csv"
  fi
  printf 'line%s ansible_connection=local ansible_python_interpreter=%s line=line%s\n' \
    "$line" "$work/line$line/python" "$line" >>"$work/inventory.ini"
done
printf '[lines:vars]\ncan_rate=500K\n' >>"$work/inventory.ini"
for _ in $(seq 100); do [ "$(cat "$work"/line*/sim.err | grep -c ready)" = 4 ] && break; sleep 0.05; done

playbook() {
  ANSIBLE_COLLECTIONS_PATH="$work/collections" ANSIBLE_LOCAL_TEMP="$work/tmp" ANSIBLE_HOME="$work/home" \
    ANSIBLE_NOCOLOR=1 ANSIBLE_HOST_KEY_CHECKING=0 \
    ansible-playbook -i "$work/inventory.ini" "$work/commission.yml" -e morvanectl="$ctl" \
    -e journal_root="$work/journals" "$@" >"$work/run.out" 2>&1
}
# recap HOST: "ok changed failed" from the play recap.
recap() { sed -n "s/^$1 *: ok=\([0-9]*\) *changed=\([0-9]*\) *unreachable=[0-9]* *failed=\([0-9]*\).*/\1 \2 \3/p" "$work/run.out"; }
# taken LINE: the commands the line's simulated devices took so far.
taken() {
  rm -f "$work/line$1/state.toml"
  kill -USR1 "$(cat "$work/line$1/sim.pid")"
  for _ in $(seq 100); do [ -e "$work/line$1/state.toml" ] && break; sleep 0.05; done
  sed -n 's/^taken = //p' "$work/line$1/state.toml"
}

# Hosts that never saw the files: four tasks, three of which would change.
playbook --check --diff
for line in 1 2 3 4; do expect "check: line$line" "$(recap line$line)" "4 3 0"; done
has "$work/run.out" "^-192.168.0.8: can_rate: \(none\)"
has "$work/run.out" "^\+192.168.0.8: can_rate: 500K"
has "$work/run.out" "^\+192.168.0.9: count: 11"
has "$work/run.out" "^\+192.168.0.8: mode: 응답모드"
[ -e "$work/journals" ] && fail "check mode wrote on the host: $(find "$work/journals")"
for line in 1 2 3 4; do expect "check sends line$line nothing" "$(taken $line)" 0; done

playbook
expect "first run: line1" "$(recap line1)" "4 3 0"
expect "first run: line2" "$(recap line2)" "4 3 0"
expect "first run: line3" "$(recap line3)" "1 1 1"
has "$work/run.out" "10.99.0.1"
# The gateway nobody is at fails its line with the system's reason; the silent one is sent.
expect "first run: line4" "$(recap line4)" "1 1 1"
has "$work/run.out" "10.77.0.2: could not be reached: No route to host"
expect "line4's journal: what reached a device" "$(ls "$work/journals/line4/settings" | tr '\n' ' ')" \
  "192.168.0.8.toml 192.168.0.9.toml "
for line in 1 2; do
  taken $line >/dev/null
  for set in "$work/settings.toml" "$protocol"; do
    "$sim" check "$work/line$line/state.toml" "$set" "$work/lines/line$line/devices.csv" >"$work/check.out" 2>&1
    expect "line$line's devices hold $(basename "$set") with the list's values" "$?" 0
  done
done
first1=$(taken 1)
first2=$(taken 2)

playbook --diff
expect "second run: line1 ok, unchanged" "$(recap line1)" "4 0 0"
expect "second run: line2 ok, unchanged" "$(recap line2)" "4 0 0"
expect "second run: line3 still fails" "$(recap line3)" "1 0 1"
expect "the second run sends line1 nothing" "$(taken 1)" "$first1"
expect "the second run sends line2 nothing" "$(taken 2)" "$first2"

# A count changed on the controller: the next check says so, and the run sends it.
sed -i 's/^192.168.0.9,11$/192.168.0.9,12/' "$work/lines/line1/devices.csv"
playbook --check --diff --limit line1
expect "check after a change: line1" "$(recap line1)" "4 1 0"
has "$work/run.out" "^-192.168.0.9: count: 11"
has "$work/run.out" "^\+192.168.0.9: count: 12"
expect "the check sends line1 nothing" "$(taken 1)" "$first1"
playbook --limit line1
expect "run after a change: line1" "$(recap line1)" "4 1 0"

# require_answer fails the gateway that stays silent (its journal put aside, so that it is sent again).
rm -rf "$work/journals/line4"
playbook --limit line4 -e require_answer=true
expect "require_answer: line4" "$(recap line4)" "1 1 1"
has "$work/run.out" "192.168.0.9: nothing came back from it within the answer wait"

[ "$failures" -eq 0 ] && echo "the plant's playbook: every run as wanted"
exit "$failures"
