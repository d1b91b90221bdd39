#!/usr/bin/env bash
# Builds the release board with its benchmarks and prints the benchmark
# table: every measure of the board beside its floor, taken in the same run.
# Usage: bench/run-table.sh [--quick] [--idle-seconds N] [--only TEXT]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DVARX_TESTS=OFF -DVARX_BENCH=ON >/dev/null
cmake --build build/bench -j"$(nproc)" --target board_table >/dev/null
exec build/bench/bench/board_table "$@"
