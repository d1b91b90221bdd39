#!/usr/bin/env bash
# Runs the in-process benchmarks once each, briefly, on the optimised build,
# so that one that no longer runs is found by the test command. The
# benchmarks that time real connections (line_bench, ssh_bench) and the
# table (bench/run-table.sh) take minutes and are left to their own runs.
set -euo pipefail
cd "$(dirname "$0")/.."
for name in configure_bench login_bench message_ring_bench output_bench read_bench; do
  echo "benchmark smoke: $name"
  if ! output=$(build/release/bench/$name --benchmark_min_time=0.001 2>&1); then
    echo "$output"
    exit 1
  fi
done
