#!/bin/sh
# Set up, build and run every benchmark; each prints its figures with the
# floor measured in the same run and the ratio between them.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_BENCHMARKS=ON
cmake --build build-bench -j"$(nproc)"
for bench in build-bench/bench/bench_*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  tests/in_netns.sh "$bench" --benchmark_color=false
done
