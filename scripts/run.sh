#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds, and runs the main job on
# examples/demo.csv.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGOZINTO_TESTS=OFF
cmake --build build/release
cd examples
exec ../build/release/gozinto-dump "$@"
