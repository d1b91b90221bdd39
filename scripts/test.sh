#!/usr/bin/env bash
# Checks the formatting, builds the board with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test; then runs each fuzz target
# briefly, builds the release programs and benchmarks and runs the quick
# benchmarks once. Warnings are errors in every build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/install-xterm.sh
jobs=$(nproc)
scripts/check-layers.sh
scripts/check-format.sh
cmake -S . -B build/test -DVARX_WERROR=ON -DVARX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DVARX_BENCH=OFF >/dev/null
cmake --build build/test -j"$jobs"
# Most tests wait on a real board, a client or a clock far more than they
# compute, so three run a core.
ctest --test-dir build/test --output-on-failure -j$((jobs * 3))
scripts/fuzz-smoke.sh
# The optimised build that scripts/run.sh makes must compile too (the
# optimiser finds warnings the debug build does not), with the benchmarks.
cmake -S . -B build/release -DVARX_WERROR=ON -DCMAKE_BUILD_TYPE=Release -DVARX_TESTS=OFF \
  -DVARX_BENCH=ON >/dev/null
cmake --build build/release -j"$jobs"
scripts/bench-smoke.sh
