#!/usr/bin/env bash
# The exported web page at 10,000 and 100,000 lines (or the given counts) in headless
# Chromium: writes the pages with a release gozinto-export, then times them.
#   bash bench/page_bench.sh [LINES...]
# BUILD_DIR (default build/rel) holds a release build of gozinto-export and bom_gen.
set -euo pipefail
build=${BUILD_DIR:-build/rel}
if [ ! -x "$build/gozinto-export" ] || [ ! -x "$build/bench/bom_gen" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGOZINTO_TESTS=OFF -DGOZINTO_BENCH=ON >/dev/null
  ninja -C "$build" -j2 gozinto-export bom_gen >/dev/null
fi
[ -d tests/browser/node_modules ] || (cd tests/browser && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 100000)
pages=()
for lines in "${counts[@]}"; do
  "$build/bench/bom_gen" "$lines" >"$work/bom-$lines.csv"
  start=$(date +%s%3N)
  "$build/gozinto-export" "$work/bom-$lines.csv" -o "$work/bom-$lines.html"
  echo "export of $lines lines: $(( $(date +%s%3N) - start )) ms" >&2
  pages+=("$work/bom-$lines.html")
done
node bench/page_bench.mjs "${pages[@]}"
