#!/usr/bin/env bash
# The small end: a whole gozinto-export run on a 100-line bill of materials beside
# `dot -Tsvg` on the same graph, and the start-up alone (a one-line file, where reading,
# layout and writing are next to nothing), and `--help`, which creates no application: the
# dynamic loading of the program and its libraries alone. Runs each command RUNS times
# (default 21), the programs alternating so that load from elsewhere hits all of them alike,
# and prints the median wall time and the median CPU time (user + system) of each.
#
# Usage: bench/startup.sh [LINES]   (default 100)
# BUILD_DIR (default build/rel) is configured as a release build if it is not one yet.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source bench/bom_to_dot.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${GUI_PACKAGES[@]}" graphviz time

lines=${1:-100}
runs=${RUNS:-21}
build=${BUILD_DIR:-build/rel}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGOZINTO_TESTS=OFF -DGOZINTO_BENCH=ON >/dev/null
ninja -C "$build" -j2 gozinto-export bom_gen >/dev/null
export_tool="$build/gozinto-export"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/bom_gen" "$lines" > "$work/bom.csv"
printf 'A;B\n' > "$work/one.csv"
to_dot "$work/bom.csv" > "$work/bom.dot"
printf 'digraph one { "B" -> "A"; }\n' > "$work/one.dot"

names=("export $lines lines -> SVG" "export $lines lines -> JSON" "export $lines lines -> PNG"
       "dot -Tsvg, $lines lines" "export 1 line -> JSON (start-up)" "dot -Tsvg, 1 line (start-up)"
       "export --help (loading the libraries alone)")
commands=("$export_tool $work/bom.csv -o $work/out.svg"
          "$export_tool $work/bom.csv -o $work/out.json"
          "$export_tool $work/bom.csv -o $work/out.png"
          "dot -Tsvg $work/bom.dot -o $work/dot.svg"
          "$export_tool $work/one.csv -o $work/one.json"
          "dot -Tsvg $work/one.dot -o $work/one.svg"
          "$export_tool --help")

for i in "${!commands[@]}"; do ${commands[$i]} >/dev/null 2>&1 || { echo "failed: ${commands[$i]}" >&2; exit 1; }; done
for ((run = 0; run < runs; run++)); do
  for i in "${!commands[@]}"; do
    /usr/bin/time -f "%e %U %S" -a -o "$work/times.$i" ${commands[$i]} >/dev/null 2>&1
  done
done

median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.0f", 1000 * v[int((NR + 1) / 2)] }'; }
printf '| command (%d runs) | wall, median | CPU (user + sys), median |\n|---|---:|---:|\n' "$runs"
for i in "${!commands[@]}"; do
  wall=$(awk '{ print $1 }' "$work/times.$i" | median)
  cpu=$(awk '{ print $2 + $3 }' "$work/times.$i" | median)
  printf '| %s | %s ms | %s ms |\n' "${names[$i]}" "$wall" "$cpu"
done
