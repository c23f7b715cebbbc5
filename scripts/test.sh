#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${GUI_PACKAGES[@]}"

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGOZINTO_SANITIZE=ON -DGOZINTO_BENCH=ON
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j "$(nproc)"

# The fuzz targets: the corpus and regression replay gates; bounded runs from a fixed seed.
bash scripts/fuzz.sh
