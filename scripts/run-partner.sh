#!/usr/bin/env bash
# Starts Harbor, the sample partner board, beside the sample board: makes
# its home run-partner-home/ (a copy of home/ with home-partner/ laid over
# it) when there is none, then runs it as scripts/run.sh runs the sample.
# Harbor answers on 127.0.0.1:2324; "scripts/run.sh -v" makes the sample
# board call it. VARX_PARTNER_HOME picks the home; arguments go to varx.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
home=${VARX_PARTNER_HOME:-$source/run-partner-home}
if [ ! -d "$home" ]; then
  cp -r "$source/home" "$home"
  cp -r "$source/home-partner/." "$home"
  echo "Made the partner board's home in $home"
fi
VARX_HOME=$home exec "$source/scripts/run.sh" "$@"
