#!/usr/bin/env bash
# Idle cost of a running board with nobody on line: CPU time and wakeups over
# a measured interval, from the kernel's per-task scheduler statistics.
# Usage: bench/idle_cost.sh [seconds] (default 60). Builds a release varx.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVARX_TESTS=OFF -DVARX_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)" >/dev/null
home=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$home"' EXIT
cp -r home/. "$home"
(cd "$home" && exec "$OLDPWD/build/release/src/varx" </dev/null >/dev/null 2>&1) &
pid=$!
sleep 8  # start-up, configuration and modem reset are not idle time

sample() {  # prints: cpu-ns wakeups, summed over the board's threads
  cat /proc/"$pid"/task/*/schedstat | awk '{ns += $1; n += $3} END {print ns, n}'
}
read -r ns0 n0 < <(sample)
sleep "$seconds"
read -r ns1 n1 < <(sample)
awk -v ns="$((ns1 - ns0))" -v n="$((n1 - n0))" -v s="$seconds" 'BEGIN {
  printf "idle %d s: %.3f ms CPU (%.3f ms a minute), %d wakeups (%.2f a second)\n",
         s, ns / 1e6, ns / 1e6 * 60 / s, n, n / s }'
