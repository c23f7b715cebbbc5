#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, replays the seed corpus and the regression inputs
# (this part gates), then fuzzes each target for a bounded number of runs with a fixed seed,
# so that a run is repeatable and never red at random.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"

# Runs per target: the pipeline lays out every input, so it gets fewer.
declare -A runs=([reader]=${GOZINTO_FUZZ_READER_RUNS:-20000} [pipeline]=${GOZINTO_FUZZ_PIPELINE_RUNS:-5000})
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGOZINTO_FUZZ=ON -DGOZINTO_GUI=OFF -DGOZINTO_TESTS=OFF -DGOZINTO_BENCH=OFF
cmake --build build/fuzz

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
for target in reader pipeline; do
  binary=build/fuzz/fuzz/${target}_fuzz
  echo "== ${target}: seed corpus and regressions"
  "$binary" -runs=0 fuzz/corpus/$target fuzz/regressions
  echo "== ${target}: ${runs[$target]} runs from seed 1"
  work=$(mktemp -d)
  cp fuzz/corpus/$target/* "$work"/
  "$binary" -seed=1 -runs="${runs[$target]}" -max_len=2048 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build/fuzz/${target}- "$work"
  rm -rf "$work"
done
