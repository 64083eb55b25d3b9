#!/bin/sh
# morvane.exe answers --version and --help on its standard output and
# refuses any other argument on its standard error with status 2, as the
# Linux program does, and opens no window for any of them (there is no
# display here: a window would fail). Standard output and error are pipes,
# as a script that runs it redirects them.
# Usage: command_line_test.sh VERSION RUNNER MORVANE_EXE (the runner: wine-run.sh)
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
faults=0
check() {  # expected status, expected first line of stdout, of stderr, arguments...
  status=$1 out=$2 err=$3
  shift 3
  got=0
  env -u DISPLAY "$@" >"$work/out" 2>"$work/err" || got=$?
  shift 2  # the runner and the program
  said_out=$(head -n 1 "$work/out" | tr -d '\r')
  said_err=$(head -n 1 "$work/err" | tr -d '\r')
  if [ "$got" -ne "$status" ] || [ "$said_out" != "$out" ] || [ "$said_err" != "$err" ]; then
    echo "morvane.exe $*: status $got, out '$said_out', err '$said_err'" >&2
    faults=$((faults + 1))
  fi
}
version=$1 runner=$2 program=$3
check 0 "Morvane $version" "" sh "$runner" "$program" --version
check 0 "Usage: morvane [--version | --help]" "" sh "$runner" "$program" --help
check 2 "" "morvane: unknown argument '--frobnicate'; see 'morvane --help'" sh "$runner" "$program" --frobnicate
check 2 "" "morvane: unknown argument 'x'; see 'morvane --help'" sh "$runner" "$program" --version x
check 2 "" "morvane: unknown argument '-platform'; see 'morvane --help'" sh "$runner" "$program" -platform offscreen
[ "$faults" -eq 0 ] && echo "command_line_test: morvane.exe answered as on Linux"
exit "$faults"
