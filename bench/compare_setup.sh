# Sourced by the comparison scripts beside dot, from the repository's top folder, with
# `compare_program` set: installs what they need, builds that program in the release tree and
# dot_mincross_timer.so beside it, and sets `compare` and `timer` (their paths), `inputs`
# (every NORTH file, then bom:LINES for each of BOM_LINES), `timeout_s` (DOT_TIMEOUT, default
# 1800), `work` (a temporary folder removed at exit) and `field NAME LINE`, the value of
# NAME=... in a line of name=value fields.

source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" graphviz

build=${BUILD_DIR:-build/rel}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGOZINTO_TESTS=OFF -DGOZINTO_BENCH=ON >/dev/null
ninja -C "$build" -j2 "$compare_program" >/dev/null
compare="$build/bench/$compare_program"
timer="$build/bench/dot_mincross_timer.so"
cc -O2 -Wall -Wextra -shared -fPIC -o "$timer" bench/dot_mincross_timer.c -ldl

bom_lines=${BOM_LINES-1000 3000 10000 30000 100000}
if [ -z "${NORTH+set}" ]; then NORTH=$(ls tests/data/vectors/north/*.csv 2>/dev/null | sort -V || true); fi
timeout_s=${DOT_TIMEOUT:-1800}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

field() { sed -n "s/.*[ ^]$1=\([^ ]*\).*/\1/p" <<<" $2"; }

inputs=()
for f in $NORTH; do inputs+=("$f"); done
for n in $bom_lines; do inputs+=("bom:$n"); done
