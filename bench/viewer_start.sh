#!/usr/bin/env bash
# The real viewer started on generated bills of materials: milliseconds from the start of
# the program to its first painted window and to the finished drawing, on Qt's offscreen
# platform. Run from the repository's top folder:
#   bash bench/viewer_start.sh [LINES...]        (default 10000 100000 1000000)
# BUILD_DIR (default build/rel) holds a release build of gozintograph and bom_gen.
set -euo pipefail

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
    # The session's own settings, so that a stored View menu choice does not apply.
    export XDG_CONFIG_HOME="$work/config"
    start=$(date +%s%3N)
    GOZINTO_PRINT_TIMES=1 QT_QPA_PLATFORM=offscreen "$build/gozintograph" "$work/bom.csv" 2>"$work/err" &
    pid=$!
    until grep -q "drawing finished" "$work/err" 2>/dev/null; do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    first=$(sed -n 's/.*first paint .*(epoch \([0-9]*\) ms).*/\1/p' "$work/err")
    drawn=$(sed -n 's/.*drawing finished .*(epoch \([0-9]*\) ms).*/\1/p' "$work/err")
    echo "$n | $((first - start)) ms | $((drawn - start)) ms"
  done
done
