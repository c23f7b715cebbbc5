#!/usr/bin/env bash
# Both crossing minimisations of the library beside the crossing step of Graphviz's dot, on
# exactly the same levels and hidden nodes: the North graphs of the layout vectors (tests/data/vectors) and
# generated bills of materials. Prints one table row per input (tab-separated).
#
#   bash bench/compare_crossings.sh
#
# Environment: BOM_LINES (default "1000 3000 10000 30000 100000"), NORTH (default: every
# tests/data/vectors/north/*.csv; "" for none), DOT_TIMEOUT in seconds for one dot run
# (default 1800), BUILD_DIR (default build/rel).
#
# dot gets every level as a rank=same group in the starting order, hidden nodes as points
# and only the edges between adjacent levels; `dot -v` reports the crossings and seconds of
# its crossing step; the seconds come from dot_mincross_timer.c, preloaded into dot, which
# times that step alone to the microsecond (CPU time). The weighted count of dot's order comes from the node positions of its
# finished drawing (-Tplain), when that finishes within the time-out.
set -euo pipefail
cd "$(dirname "$0")/.."

compare_program=compare_crossings
source bench/compare_setup.sh

printf 'input\tnodes\tedges\tlevels\tstart\tbuiltin\tbuiltin_w\tbuiltin_ms\tthorough\tthorough_w\tthorough_ms\tdot\tdot_w\tdot_ms\n'
for input in "${inputs[@]}"; do
  ours=$("$compare" "$input" --dot "$work/g.dot")
  rm -f "$work/g.plain"
  LD_PRELOAD="$PWD/$timer" timeout "$timeout_s" dot -v -Tplain "$work/g.dot" -o "$work/g.plain" 2>"$work/dot.err" || true
  mincross=$(grep -m1 '^mincross .*crossings' "$work/dot.err" || true)
  dot_x=$(sed -n 's/.*: \([0-9]*\) crossings.*/\1/p' <<<"$mincross")
  dot_s=""
  [ -n "$mincross" ] && dot_s=$(sed -n 's/^mincross_cpu_seconds=//p' "$work/dot.err")
  dot_ms=$( [ -n "$dot_s" ] && awk -v s="$dot_s" 'BEGIN { printf "%.1f", s * 1000 }' || echo "> ${timeout_s}000")
  dot_w="-"
  if [ -s "$work/g.plain" ]; then
    awk '$1 == "node" { print $2, $3 }' "$work/g.plain" >"$work/order.txt"
    order=$("$compare" "$input" --order "$work/order.txt")
    dot_w=$(field order_w "$order")
    # The order read back must have the count dot reported.
    [ "$(field order "$order")" = "$dot_x" ] || dot_w="$dot_w (read back: $(field order "$order"))"
  fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(basename "$input" .csv)" \
    "$(field nodes "$ours")" "$(field adjacent_edges "$ours")" "$(field levels "$ours")" "$(field start "$ours")" \
    "$(field builtin "$ours")" "$(field builtin_w "$ours")" "$(field builtin_ms "$ours")" \
    "$(field thorough "$ours")" "$(field thorough_w "$ours")" "$(field thorough_ms "$ours")" \
    "${dot_x:--}" "$dot_w" "$dot_ms"
done
