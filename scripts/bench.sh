#!/bin/sh
# Set up, build and run every benchmark; each prints its figures with the
# floor measured in the same run and the ratio between them.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_BENCHMARKS=ON
cmake --build build-bench -j"$(nproc)"
for bench in gateway_send serial_send serial_server_send adapter_send typing traffic_log capture; do
  echo "== $bench"
  # Repetitions of the figure and its floor interleave, so a slow moment of the machine falls on both.
  tests/in_netns.sh "build-bench/bench/bench_$bench" --benchmark_color=false --benchmark_enable_random_interleaving=true
done
echo "== morvanectl"
tests/in_netns.sh build-bench/bench/bench_ctl build-bench/morvanectl build-bench/bench 21
echo "== startup"
# The figure: both windows shown on an X server (Xvfb), as a desktop shows them.
xvfb-run -a -s "-screen 0 1280x1024x24" tests/in_netns.sh build-bench/bench/bench_startup build-bench/bench 31
# For comparison: the same on the offscreen platform, where no window system takes part.
env -u DISPLAY tests/in_netns.sh build-bench/bench/bench_startup build-bench/bench 31
echo "== morvane-sim"
# Its intake with 1,000 gateways against a bare receive loop, and a set applied to 1,000 of them.
tests/in_netns.sh build-bench/bench/bench_sim_intake build-bench/morvane-sim --benchmark_color=false
tests/in_netns.sh sh bench/sim_apply_bench.sh build-bench/morvane-sim build-bench/morvanectl
echo "== morvanectl --check and the Ansible collection"
sh bench/ctl_check_memory_bench.sh build-bench/morvanectl
tests/in_netns.sh sh bench/ansible_module_bench.sh build-bench/morvane-sim build-bench/morvanectl
