#!/usr/bin/env bash
# The layer check: every folder of src/ stands on the folders below it and
# never reaches up. Fails on an include from a lower folder into a higher
# one, on a folder that is in no layer, and on files that include each other
# in a cycle (a file being its .h and .cc together). The
# order is the one the README's architecture section explains.
set -euo pipefail
cd "$(dirname "$0")/.."

# Lowest first.
layers=(platform board device io store help clock messages rooms users halls doors files net cron
  admin main)
# The companion programs stand on the platform layer only.
tools_may_use=(platform)

declare -A level=()
for i in "${!layers[@]}"; do level[${layers[$i]}]=$i; done

# The folder a path under src/ belongs to: tools/NAME for a tool.
folder_of() {
  local path=$1
  case $path in
    tools/*) path=${path#tools/} && echo "tools/${path%%/*}" ;;
    *) echo "${path%%/*}" ;;
  esac
}

problems=()
# "from-file to-file" for every include between two files of different names.
declare -A includes=()

while IFS= read -r file; do
  rel=${file#src/}
  from=$(folder_of "$rel")
  while IFS= read -r included; do
    [[ -f src/$included ]] || continue
    [[ ${included%.*} == "${rel%.*}" ]] && continue
    includes["${rel%.*} ${included%.*}"]="$file includes $included"
    to=$(folder_of "$included")
    [[ $to == "$from" ]] && continue
    if [[ $from == tools/* ]]; then
      [[ " ${tools_may_use[*]} " == *" $to "* ]] && continue
      problems+=("$file includes $included: the tool folder $from/ may include only platform/, not $to/")
    elif [[ -z ${level[$from]+x} ]]; then
      problems+=("$file: the folder $from/ is in no layer (add it to the order in $0)")
    elif [[ -z ${level[$to]+x} ]]; then
      problems+=("$file includes $included: the folder $to/ is in no layer (add it to the order in $0)")
    elif ((level[$to] > level[$from])); then
      problems+=("$file includes $included: $from/ (layer ${level[$from]}) may not include $to/ (layer ${level[$to]}), which stands above it")
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src -name '*.h' -o -name '*.cc' | sort)

# Two files that include each other.
for pair in "${!includes[@]}"; do
  read -r a b <<<"$pair"
  [[ $a < $b && -n ${includes["$b $a"]+x} ]] || continue
  problems+=("include cycle: src/$a and src/$b include each other (${includes[$pair]}; ${includes["$b $a"]})")
done
# A longer cycle of files: tsort names the files of each loop it breaks
# (the loops of two are named above). An include that reaches up closes
# loops through other folders too; those are looked for once it is mended.
((${#problems[@]} > 0)) || while IFS= read -r loop; do
  problems+=("include cycle among the files $loop")
done < <(printf '%s\n' "${!includes[@]}" | sort | tsort 2>&1 >/dev/null |
  awk '/input contains a loop/ { if (n > 2) print files; files = ""; n = 0; next }
       { sub(/^tsort: /, ""); files = files (n++ ? " " : "") "src/" $0 }
       END { if (n > 2) print files }' || true)

for problem in "${problems[@]}"; do echo "layer check: $problem" >&2; done
failed=${#problems[@]}
if ((failed > 0)); then
  echo "layer check: $failed problem(s); the order, lowest first: ${layers[*]}" >&2
  exit 1
fi
echo "layer check: the includes of src/ follow the layers (${layers[*]})"
