#!/bin/sh
# morvanectl --check of a set for device lists of 10,000 and 100,000 devices:
# the most memory it held for each (its peak resident set), to show it flat
# in the number of devices. Usage: ctl_check_memory_bench.sh MORVANECTL
set -eu
ctl=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/set.toml" <<'SET'
format = "morvane-command-set"
version = 1

[[step]]
route = "envelope"
bytes = "20 00 45 05"
open = { count = "count" }
SET
peak() {
  python3 - "$ctl" "$work/set.toml" "$1" <<'PY'
import resource, subprocess, sys
subprocess.run([sys.argv[1], "--check", "apply", sys.argv[2], "--list", sys.argv[3]],
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PY
}
for devices in 10000 100000; do
  awk -v n="$devices" 'BEGIN { print "target,count"; for (i = 0; i < n; i++) printf "10.%d.%d.%d,%d\n", int(i / 62500) + 1, int(i / 250) % 250, i % 250 + 1, i % 256 }' \
    >"$work/list-$devices.csv"
  eval "kb_$devices=$(peak "$work/list-$devices.csv")"
done
echo "morvanectl --check, peak memory: $kb_10000 kB for 10,000 devices, $kb_100000 kB for 100,000 ($(awk "BEGIN { printf \"%.2f\", $kb_100000 / $kb_10000 }") times)"
