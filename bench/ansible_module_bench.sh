#!/bin/sh
# The cost of morvane.tavik.tavik_apply over running morvanectl by hand,
# against Ansible's own ansible.builtin.command running the same morvanectl:
# a playbook of nine tasks of each, 5 runs in turns against two simulated
# gateways, the median of each.
# Inside in_netns.sh. Usage: ansible_module_bench.sh MORVANE_SIM MORVANECTL
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sim=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
ctl=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/collections/ansible_collections/morvane"
ln -s "$here/../ansible/morvane/tavik" "$work/collections/ansible_collections/morvane/tavik"
export ANSIBLE_COLLECTIONS_PATH="$work/collections" ANSIBLE_HOME="$work/home" ANSIBLE_LOCAL_TEMP="$work/tmp"
cat >"$work/set.toml" <<'SET'
format = "morvane-command-set"
version = 1

[[step]]
route = "gateway"
bytes = "FC 02 05"
SET
"$sim" --gateway 192.168.0.8-192.168.0.9 --quiet 2>"$work/sim.err" &
pid=$!
for _ in $(seq 100); do grep -q ready "$work/sim.err" && break; sleep 0.05; done
# A playbook of nine such tasks each, as a plant's playbook runs a module again and again.
for kind in module command; do
  {
    printf -- '---\n- hosts: localhost\n  connection: local\n  gather_facts: false\n  tasks:\n'
    for task in 1 2 3 4 5 6 7 8 9; do
      if [ "$kind" = module ]; then
        printf '    - morvane.tavik.tavik_apply: {set: %s, targets: [192.168.0.8, 192.168.0.9], morvanectl: %s}\n' "$work/set.toml" "$ctl"
      else
        printf '    - ansible.builtin.command: %s --json apply %s --to 192.168.0.8 --to 192.168.0.9\n' "$ctl" "$work/set.toml"
      fi
    done
  } >"$work/$kind.yml"
done
run() {
  t0=$(date +%s%N)
  ansible-playbook -i localhost, "$work/$1.yml" >"$work/$1.out" 2>&1 || { cat "$work/$1.out"; exit 1; }
  echo $(( $(date +%s%N) - t0 )) >>"$work/times-$1"
}
for _ in 1 2 3 4 5; do run module; run command; done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
module=$(median "$work/times-module")
command=$(median "$work/times-command")
echo "tavik_apply, 9 tasks: $(awk "BEGIN { printf \"%.0f ms, ansible.builtin.command running morvanectl %.0f ms, ratio %.3f (aim <= 1.00) %s\", $module / 1e6, $command / 1e6, $module / $command, ($module / $command <= 1.0) ? \"met\" : \"NOT MET\" }")"
