#!/usr/bin/env bash
# gozinto-export beside Graphviz dot: the whole layout and drawing (levels, long edges,
# crossings, placement, SVG) of the same generated bills of materials, side by side in one
# run. Installs graphviz from Debian's packages when it is missing.
# Usage: bench/compare_layout.sh [LINES ...]   (default 1000 10000 100000 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${GUI_PACKAGES[@]}" graphviz time

cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DGOZINTO_TESTS=OFF -DGOZINTO_BENCH=ON >/dev/null
cmake --build build/rel --target gozinto-export bom_gen >/dev/null

limit=${DOT_TIME_LIMIT:-900}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000 1000000)

source bench/bom_to_dot.sh

measure() {  # prints "seconds peak-MB" or "over <limit> s"
  if /usr/bin/time -f "%e %M" -o "$work/time" timeout "$limit" "$@" >/dev/null 2>"$work/err"; then
    awk '{ printf "%.2f s, %.0f MB", $1, $2 / 1024 }' "$work/time"
  else
    echo "over ${limit} s (stopped)"
  fi
}

printf '| lines | nodes | gozinto-export (layout + SVG) | dot -Tsvg |\n|---:|---:|---|---|\n'
for lines in "${sizes[@]}"; do
  build/rel/bench/bom_gen "$lines" > "$work/bom.csv"
  to_dot "$work/bom.csv" > "$work/bom.dot"
  nodes=$(build/rel/gozinto-export "$work/bom.csv" -o - 2>/dev/null | grep -o '"visible":true' | wc -l)
  ours=$(measure build/rel/gozinto-export "$work/bom.csv" -o "$work/ours.svg")
  theirs=$(measure dot -Tsvg -o "$work/dot.svg" "$work/bom.dot")
  printf '| %s | %s | %s | %s |\n' "$lines" "$nodes" "$ours" "$theirs"
done
