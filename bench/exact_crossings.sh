#!/usr/bin/env bash
# The least number of crossings any order of the levels can reach, solved exactly by CBC on
# the integer program that `compare_crossings --lp` writes, beside the counts of the built-in
# and the thorough method on the same levelled graph. Prints one tab-separated row per input.
#
#   bash bench/exact_crossings.sh [INPUT ...]   # default: every tests/data/vectors/north/*.csv
#   bash bench/exact_crossings.sh --self-check  # graphs whose minimum is known by hand
#
# Environment: CBC_SECONDS, the time limit of one cbc run (default 120; cbc checks it between
# its steps, so a run can take longer); BUILD_DIR (default build/rel).
#
# Columns: optimum is the minimum when cbc proves it, else "-"; best is the fewest crossings
# of any order cbc found, bound the proven lower limit (rounded up: every order has a whole
# number of crossings); seconds is cbc's wall time.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" coinor-cbc

build=${BUILD_DIR:-build/rel}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGOZINTO_TESTS=OFF -DGOZINTO_BENCH=ON >/dev/null
ninja -C "$build" -j2 compare_crossings >/dev/null
compare="$build/bench/compare_crossings"
seconds=${CBC_SECONDS:-120}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

field() { sed -n "s/.*[ ^]$1=\([^ ]*\).*/\1/p" <<<" $2"; }

# Solves one input; sets ours (compare_crossings' line), optimum, best, bound and wall.
solve() {
  ours=$("$compare" "$1" --lp "$work/g.lp" --dot "$work/g.dot")
  rm -f "$work/g.sol"
  cbc "$work/g.lp" sec "$seconds" solve solu "$work/g.sol" >"$work/cbc.out" 2>&1 || true
  # cbc prints "Result - ..." after a search; a program without rows or columns it solves
  # in the presolve and reports as "Optimal - objective value N" only.
  local result objective lower
  result=$(sed -n 's/^Result - //p' "$work/cbc.out" | head -n1)
  objective=$(sed -n 's/^Objective value: *\([-+0-9.eE]*\).*/\1/p' "$work/cbc.out" | tail -n1)
  lower=$(sed -n 's/^Lower bound: *\([-+0-9.eE]*\).*/\1/p' "$work/cbc.out" | tail -n1)
  if [ -z "$result" ] && grep -q '^Optimal - objective value' "$work/cbc.out"; then
    result="Optimal solution found"
    objective=$(sed -n 's/^Optimal - objective value *\([-+0-9.eE]*\).*/\1/p' "$work/cbc.out")
  fi
  wall=$(sed -n 's/.*(Wallclock seconds): *\([0-9.]*\).*/\1/p' "$work/cbc.out" | tail -n1)
  optimum="-" best="-" bound="-"
  # Without any order found cbc reports its start value 1e50 as the objective.
  if [ -n "$objective" ] && awk -v v="$objective" 'BEGIN { exit !(v < 1e49) }'; then
    best=$(awk -v v="$objective" 'BEGIN { printf "%.0f", v }')
  fi
  case "$result" in
    "Optimal solution found")
      optimum=$best bound=$best ;;
    "Stopped on"*)
      [ -n "$lower" ] && bound=$(awk -v v="$lower" 'BEGIN { b = int(v); if (b < v - 1e-6) b++; print b }') ;;
    *)
      echo "cbc gave no usable result for $1:" >&2
      tail -n 20 "$work/cbc.out" >&2
      return 1 ;;
  esac
  # The best order cbc found, recounted by compare_crossings, must have cbc's count: this
  # catches a program that counts other crossings than the library does. The levels and
  # their node names come from the dot file (same starting order as the program's numbering);
  # the solution lists only the variables that are not 0.
  if [ "$best" != "-" ]; then
    awk '
      BEGIN { levels = 0 }  # a subscript, so 0 and not the empty string from the start
      FNR == NR {
        if ($0 ~ /rank=same/) {
          n = 0
          for (i = 1; i <= NF; ++i) if ($i ~ /^n[0-9]+;?$/) { name = $i; sub(/;$/, "", name); node[levels, n++] = name }
          count[levels++] = n
        }
        next
      }
      $2 ~ /^x_/ { x[$2] = int($3 + 0.5) }
      END {
        for (l = 0; l < levels; ++l)
          for (u = 0; u < count[l]; ++u) {
            before = 0
            for (v = 0; v < count[l]; ++v)
              if (v < u) before += x["x_" l "_" v "_" u]
              else if (v > u) before += 1 - x["x_" l "_" u "_" v]
            printf "%s %d.%06d\n", node[l, u], before, u
          }
      }' "$work/g.dot" "$work/g.sol" >"$work/order.txt"
    local recount
    recount=$(field order "$("$compare" "$1" --order "$work/order.txt")")
    if [ "$recount" != "$best" ]; then
      echo "$1: cbc's order has $recount crossings, cbc reports $best" >&2
      return 1
    fi
  fi
  # A method's order below the proven bound would mean a wrong program.
  local method
  for method in builtin thorough; do
    if [ "$bound" != "-" ] && [ "$(field "$method" "$ours")" -lt "$bound" ]; then
      echo "$1: $method found $(field "$method" "$ours") crossings, below the bound $bound" >&2
      return 1
    fi
  done
}

if [ "${1-}" = "--self-check" ]; then
  # Minimum by hand: K2,2 crosses once in every order; each pair of sources of K3,3 crosses
  # once with each pair of targets (3 · 3); the tree starts tangled (its sources listed
  # against the order of their targets) and has an order without crossings.
  printf 'c;a\nd;a\nc;b\nd;b\n' >"$work/k22.csv"
  printf 'd;a\ne;a\nf;a\nd;b\ne;b\nf;b\nd;c\ne;c\nf;c\n' >"$work/k33.csv"
  printf 'y;a\nx;b\nz;c\nw;c\nv;x\nu;z\nt;y\n' >"$work/tree.csv"
  failed=0
  for check in k22:1 k33:9 tree:0; do
    solve "$work/${check%%:*}.csv" || { failed=1; continue; }
    if [ "$optimum" = "${check#*:}" ]; then
      echo "ok ${check%%:*}: optimum $optimum"
    else
      echo "FAILED ${check%%:*}: optimum $optimum, expected ${check#*:}" >&2
      failed=1
    fi
  done
  # Without this the tree check would prove nothing about reordering.
  start=$(field start "$("$compare" "$work/tree.csv")")
  if [ "$start" -eq 0 ]; then
    echo "FAILED tree: its starting order has no crossings" >&2
    failed=1
  fi
  exit "$failed"
fi

if [ $# -gt 0 ]; then
  inputs=("$@")
else
  mapfile -t inputs < <(ls tests/data/vectors/north/*.csv | sort -V)
fi
printf 'input\tnodes\tedges\tbuiltin\tthorough\toptimum\tbest\tbound\tseconds\n'
for input in "${inputs[@]}"; do
  solve "$input"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(basename "$input" .csv)" \
    "$(field nodes "$ours")" "$(field adjacent_edges "$ours")" \
    "$(field builtin "$ours")" "$(field thorough "$ours")" "$optimum" "$best" "$bound" "$wall"
done
