#!/usr/bin/env bash
# The balanced placement beside the built-in one and the position step of Graphviz's dot, on
# exactly the same levels, orders, hidden nodes and node sizes: the North graphs of the
# shared vectors and generated bills of materials. Prints one table row per input
# (tab-separated).
#
#   bash bench/compare_placement.sh
#
# Environment: BOM_LINES (default "1000 3000 10000 30000 100000"), NORTH (default: every
# tests/data/vectors/north/*.csv; "" for none), DOT_TIMEOUT in seconds for one dot run
# (default 1800), BUILD_DIR (default build/rel).
#
# compare_placement writes the ordered graph for dot (see its header) and measures dot's
# positions read back from -Tdot; dot_mincross_timer.c, preloaded into dot, times dot's
# position step alone (CPU time). Lengths are weighted vertical lengths centre to centre
# ("unlimited": the balanced placement without its height limit, the very problem dot
# solves), bends the slope changes of long-edge chains at hidden nodes, heights the nodes'
# extent in pixels; the viewer columns place with the viewer's gaps and bands, the height
# ratio being the drawing's (its lowest node's end) over the built-in one's.
set -euo pipefail
cd "$(dirname "$0")/.."

compare_program=compare_placement
source bench/compare_setup.sh

printf 'input\tnodes\tlevels\tbuiltin_len\tbalanced_len\tunlimited_len\tdot_len\tbuiltin_bends\tbalanced_bends\tdot_bends'
printf '\tbuiltin_height\tbalanced_height\tdot_height\tbalanced_ms\tdot_ms\tviewer_height_ratio\tviewer_ms\n'
for input in "${inputs[@]}"; do
  ours=$("$compare" "$input" --dot "$work/g.dot")
  rm -f "$work/g.out"
  LD_PRELOAD="$PWD/$timer" timeout "$timeout_s" dot -Tdot "$work/g.dot" -o "$work/g.out" 2>"$work/dot.err" || true
  dot_s=$(sed -n 's/^position_cpu_seconds=//p' "$work/dot.err")
  dot_ms=$( [ -s "$work/g.out" ] && [ -n "$dot_s" ] && awk -v s="$dot_s" 'BEGIN { printf "%.1f", s * 1000 }' || echo "> ${timeout_s}000 (whole run)")
  theirs=""
  [ -s "$work/g.out" ] && theirs=$("$compare" "$input" --dot-positions "$work/g.out" || true)
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(basename "$input" .csv)" \
    "$(field nodes "$ours")" "$(field levels "$ours")" "$(field builtin_len "$ours")" \
    "$(field balanced_len "$ours")" "$(field unlimited_len "$ours")" "$(field dot_len "$theirs")" \
    "$(field builtin_bends "$ours")" "$(field balanced_bends "$ours")" "$(field dot_bends "$theirs")" \
    "$(field builtin_height "$ours")" "$(field balanced_height "$ours")" "$(field dot_height "$theirs")" \
    "$(field balanced_ms "$ours")" "$dot_ms" "$(field viewer_height_ratio "$ours")" "$(field viewer_ms "$ours")"
done
