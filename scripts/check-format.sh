#!/usr/bin/env bash
# Fails when a source file is not formatted with the repository's
# .clang-format; `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
report=$(git ls-files -z --cached --others --exclude-standard -- \
  'src/*.cc' 'src/*.h' 'tests/*.cc' 'tests/*.h' 'bench/*.cc' 'bench/*.h' 'fuzz/*.cc' 'fuzz/*.h' |
  while IFS= read -r -d '' file; do [ ! -f "$file" ] || printf '%s\0' "$file"; done |
  xargs -0 -r -n 25 -P "$(nproc)" clang-format --dry-run --Werror 2>&1 >/dev/null) && exit 0
files=$(grep -o '^[^:[:space:]]*\.\(cc\|h\):' <<<"$report" | tr -d : | sort -u || true)
echo "Not formatted with .clang-format (clang-format -i FILE mends it):" >&2
sed 's/^/  /' <<<"${files:-$report}" >&2
exit 1
