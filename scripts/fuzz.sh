#!/bin/sh
# Builds the fuzz targets with clang's libFuzzer (with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given number of seconds,
# as many at once as there are cores. Findings are left in build-fuzz/findings.
# Usage: sh scripts/fuzz.sh [seconds-per-target]
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
sh scripts/install-deps.sh
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DMORVANE_BUILD_UI=OFF -DMORVANE_BUILD_TESTS=OFF -DMORVANE_FUZZ_ENGINE=libfuzzer
cmake --build build-fuzz -j"$(nproc)"
mkdir -p build-fuzz/findings
status=0
run_target() {
  target="$1"
  mkdir -p "build-fuzz/corpus/$target"
  # A target with seeds in the source tree starts from them as well (new finds go to build-fuzz).
  seeds=""
  [ -d "fuzz/corpus/$target" ] && seeds="fuzz/corpus/$target"
  # Sets and lists are files of up to 1 MiB: a reader's faults lie in large inputs too.
  max_len=4096
  [ "$target" = fuzz_command_set ] && max_len=1048576
  if "build-fuzz/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -max_len="$max_len" \
       -artifact_prefix="build-fuzz/findings/$target-" "build-fuzz/corpus/$target" $seeds \
       > "build-fuzz/$target.log" 2>&1; then
    echo "$target: no finding in ${seconds}s ($(grep -m1 'stat::number_of_executed_units' "build-fuzz/$target.log" | awk '{print $2}') inputs)"
  else
    echo "$target: FINDING, see build-fuzz/$target.log"
    return 1
  fi
}
# One target per core at a time, in batches.
pids=""
running=0
for target in fuzz_codec fuzz_address fuzz_decimal fuzz_config_value fuzz_protocol fuzz_frames fuzz_meaning \
  fuzz_port_settings fuzz_tsv_cell fuzz_command_set; do
  run_target "$target" &
  pids="$pids $!"
  running=$((running + 1))
  if [ "$running" -ge "$(nproc)" ]; then
    for pid in $pids; do wait "$pid" || status=1; done
    pids=""
    running=0
  fi
done
for pid in $pids; do wait "$pid" || status=1; done
exit $status
