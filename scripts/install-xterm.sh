#!/usr/bin/env bash
# Puts xterm.js, the terminal of the board's web page, in build/xterm: the
# version web/package-lock.json names, checked against its hash by npm.
# Nothing is fetched when it is there already.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=build/xterm
mkdir -p "$dest"
# Several builds may start at once; one installs, the others wait for it.
exec 9>"$dest/.lock"
flock 9
if [ -f "$dest/node_modules/@xterm/xterm/lib/xterm.js" ] &&
  cmp -s web/package-lock.json "$dest/package-lock.json"; then
  exit 0
fi
if ! command -v npm >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm
fi
cp web/package.json web/package-lock.json "$dest/"
npm ci --prefix "$dest" --ignore-scripts --no-audit --no-fund --loglevel=error
