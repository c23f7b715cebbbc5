#!/usr/bin/env bash
# A real input rather than a generated one: the dependency graph of every package in the
# machine's package lists (Depends and Pre-Depends, the first of each set of alternatives,
# version and architecture qualifiers dropped), one line per "package;dependency", so that a
# dependency goes into the package that needs it. Cycles, packages that hundreds of others
# need, and long chains are all there. Runs gozinto-export to JSON, SVG and PNG and the
# viewer to its finished drawing, and `dot -Tsvg` capped at DOT_SECONDS (default 60), and
# prints wall time, CPU time (user + sys) and peak resident memory.
#
# Usage: bench/package_deps.sh [LISTS_GLOB]
#   LISTS_GLOB defaults to the main binary package lists of the machine's archive
#   (/var/lib/apt/lists/*_main_binary-*_Packages*); they are read with apt-helper, so
#   compressed lists work as they are.
# BUILD_DIR (default build/rel) is configured as a release build if it is not one yet.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source bench/bom_to_dot.sh
source bench/viewer_run.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${GUI_PACKAGES[@]}" graphviz time

build=${BUILD_DIR:-build/rel}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGOZINTO_TESTS=OFF -DGOZINTO_BENCH=ON >/dev/null
ninja -C "$build" -j2 gozinto-export gozintograph >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
lists=(${1:-/var/lib/apt/lists/*_main_binary-*_Packages*})
[ ${#lists[@]} -gt 0 ] || { echo "no package lists found (run apt-get update first)" >&2; exit 1; }
for list in "${lists[@]}"; do /usr/lib/apt/apt-helper cat-file "$list"; done | awk '
  /^Package: / { package = $2; next }
  /^(Pre-)?Depends: / {
    sub(/^[^:]*: /, "")
    count = split($0, needs, /, /)
    for (i = 1; i <= count; i++) {
      need = needs[i]
      sub(/ *\|.*/, "", need); sub(/ *[([].*/, "", need); sub(/:.*/, "", need)
      if (need != "" && !seen[package ";" need]++) print package ";" need
    }
  }' > "$work/deps.csv"
echo "$(wc -l < "$work/deps.csv") dependencies of $(cut -d';' -f1 "$work/deps.csv" | sort -u | wc -l) packages"

measure() {  # NAME COMMAND...: one line of the table
  local name=$1; shift
  local status=0
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || status=$?
  if [ "$status" -eq 0 ]; then
    awk -v name="$name" '{ printf "| %s | %.2f s | %.2f s | %.0f MB |\n", name, $1, $2 + $3, $4 / 1024 }' "$work/time"
  elif [ "$status" -eq 124 ]; then
    echo "| $name | not finished (stopped) | | |"
  else
    echo "| $name | failed (status $status): $(tail -1 "$work/err") | | |"
  fi
}

echo "| run | wall | CPU (user + sys) | peak resident |"
echo "|---|---:|---:|---:|"
for format in json svg png; do
  measure "gozinto-export -> ${format^^}" "$build/gozinto-export" "$work/deps.csv" -o "$work/deps.$format"
done

# The viewer, started on the file, until it reports the finished drawing.
time_viewer "$build" "$work/deps.csv" "$work"
if [ -n "$viewer_drawn_ms" ]; then
  awk -v ms="$viewer_drawn_ms" 'BEGIN { printf "| viewer, finished drawing | %.2f s | | |\n", ms / 1000 }'
else
  echo "| viewer, finished drawing | did not finish | | |"
fi

to_dot "$work/deps.csv" > "$work/deps.dot"
measure "dot -Tsvg (capped at ${DOT_SECONDS:-60} s)" timeout "${DOT_SECONDS:-60}" dot -Tsvg "$work/deps.dot" -o "$work/dot.svg"
