#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
ls fuzz/*_fuzz.cc >/dev/null 2>&1 || exit 0
CXX=clang++-14 cmake -S . -B build/fuzz -DVARX_FUZZ=ON -DVARX_WERROR=ON -DVARX_TESTS=OFF \
  -DVARX_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/fuzz -j"$(nproc)"
for target in build/fuzz/fuzz/*_fuzz; do
  name=$(basename "$target")
  corpus=fuzz/corpus/${name%_fuzz}
  mkdir -p build/fuzz/work/"$name"
  args=(-max_total_time="${VARX_FUZZ_SECONDS:-10}" -max_len=4096)
  [ -d "$corpus" ] && args+=(-seed_inputs="$(ls -d "$corpus"/* | paste -sd, -)")
  echo "fuzzing $name"
  (cd build/fuzz/work/"$name" && "$OLDPWD/$target" "${args[@]}" 2>&1 | tail -n 2)
done
