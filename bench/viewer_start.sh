#!/usr/bin/env bash
# The real viewer started on generated bills of materials: milliseconds from the start of
# the program to its first painted window and to the finished drawing, on Qt's offscreen
# platform. Run from the repository's top folder:
#   bash bench/viewer_start.sh [LINES...]        (default 10000 100000 1000000)
# BUILD_DIR (default build/rel) holds a release build of gozintograph and bom_gen.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/viewer_run.sh

build=${BUILD_DIR:-build/rel}
if [ ! -x "$build/gozintograph" ] || [ ! -x "$build/bench/bom_gen" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGOZINTO_TESTS=OFF -DGOZINTO_BENCH=ON >/dev/null
  ninja -C "$build" -j2 gozintograph bom_gen >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "lines | first painted window | finished drawing"
for lines in "${@:-10000 100000 1000000}"; do
  for n in $lines; do
    "$build/bench/bom_gen" "$n" >"$work/bom.csv"
    time_viewer "$build" "$work/bom.csv" "$work"
    echo "$n | ${viewer_first_ms:-?} ms | ${viewer_drawn_ms:-?} ms"
  done
done
