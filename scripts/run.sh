#!/usr/bin/env bash
# Sets up and starts the board: installs what is missing, builds, makes a
# board home from the sample when there is none, and runs varx there with the
# console in this terminal. VARX_HOME picks the home (default ./run-home);
# arguments go to varx.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
scripts/install-deps.sh
scripts/install-xterm.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVARX_TESTS=OFF -DVARX_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)"
home=${VARX_HOME:-$source/run-home}
if [ ! -d "$home" ]; then
  cp -r "$source/home" "$home"
  echo "Made a new board home in $home"
fi
cd "$home"
exec "$source/build/release/src/varx" "$@"
