#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds, and starts the viewer on
# examples/demo.csv, or with the arguments given (run.sh FILE opens FILE, a relative one
# from the folder run.sh was started in). Without a display it runs the viewer in a virtual
# X server, saves a screenshot of its window and prints where.
set -euo pipefail
start="$(pwd)"
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${GUI_PACKAGES[@]}"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGOZINTO_TESTS=OFF
cmake --build build/release
viewer="$(pwd)/build/release/gozintograph"
scripts="$(pwd)/scripts"
shot="$(pwd)/build/gozintograph.png"
if [ $# -eq 0 ]; then cd examples; else cd "$start"; fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$viewer" "$@"
fi
echo "No display found: running the viewer in a virtual X server (Xvfb) and taking a screenshot."
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$scripts/screenshot.sh" "$viewer" "$shot" "$@"
echo "Screenshot of the viewer's window: $shot"
