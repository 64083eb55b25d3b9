#!/bin/sh
# A five-step set applied with morvanectl to 1,000 gateways played by
# morvane-sim (127.0.1.1 onwards): how long it takes, and whether every
# device holds its settings in the state file afterwards, none missing.
# Then the same apply with --json against without it. Inside in_netns.sh. Usage: sim_apply_bench.sh MORVANE_SIM MORVANECTL
set -eu
sim=$1
ctl=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cat >"$work/set.toml" <<'SET'
format = "morvane-command-set"
version = 1

[[step]]
route = "gateway"
bytes = "FC 02 05"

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

[[step]]
route = "envelope"
bytes = "80 03"
open = { value = "value" }
SET
# 127.0.1.1 to 127.0.4.235: 1,000 addresses, none ending in 0.
awk 'BEGIN { print "target,count,period,value"; n = 0
  for (c = 1; n < 1000; c++) for (d = 1; d <= 255 && n < 1000; d++) { printf "127.0.%d.%d,%d,%d,%d\n", c, d, n % 256, n * 7 % 65536, n % 11; n++ } }' \
  >"$work/list.csv"
"$sim" --gateway 127.0.1.1-127.0.4.235 --quiet --state "$work/state.toml" 2>"$work/sim.err" &
pid=$!
for _ in $(seq 100); do grep -q ready "$work/sim.err" && break; sleep 0.05; done
start=$(date +%s.%N)
"$ctl" apply "$work/set.toml" --list "$work/list.csv" >"$work/apply.out" 2>"$work/apply.err" || true
end=$(date +%s.%N)
# The same apply with --json against without, in turns, 9 of each: the median of each.
for _ in 1 2 3 4 5 6 7 8 9; do
  for mode in plain json; do
    flag=""; [ "$mode" = json ] && flag=--json
    t0=$(date +%s%N)
    "$ctl" $flag apply "$work/set.toml" --list "$work/list.csv" >/dev/null 2>&1 || true
    echo $(( $(date +%s%N) - t0 )) >>"$work/times-$mode"
  done
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
plain=$(median "$work/times-plain")
json=$(median "$work/times-json")
echo "apply --json to 1000 gateways: $(awk "BEGIN { printf \"%.1f ms, without --json %.1f ms, ratio %.3f (aim <= 1.10) %s\", $json / 1e6, $plain / 1e6, $json / $plain, ($json / $plain <= 1.10) ? \"met\" : \"NOT MET\" }")"
kill "$pid"
wait "$pid" || true
status=0
"$sim" check "$work/state.toml" "$work/set.toml" "$work/list.csv" >"$work/check.out" 2>"$work/check.err" || status=$?
same=$(grep -c '	same$' "$work/check.out" || true)
sent=$(grep -c '	sent$' "$work/apply.out" || true)
echo "apply of 5 steps to 1000 simulated gateways: $(awk "BEGIN { printf \"%.3f\", $end - $start }") s, $sent sent; $same of 1000 hold the list's settings in the state file ($(tail -1 "$work/sim.err" | sed 's/^morvane-sim: //'))"
if [ "$status" -eq 0 ] && [ "$same" -eq 1000 ]; then echo "every device's settings in the state file, none missing: met"; else echo "NOT MET: $(head -3 "$work/check.err")"; fi
