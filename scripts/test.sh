#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${GUI_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}"
# The browser driver, exactly as locked; it downloads no browser of its own.
(cd tests/browser && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)

# Leaks fail the tests too (the default under AddressSanitizer, stated here): the Qt tests
# need no suppressions.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGOZINTO_SANITIZE=ON -DGOZINTO_BENCH=ON
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j "$(nproc)"

# The reader's worker, the crossing counts' threads and the shared element pools under
# ThreadSanitizer. Only the GUI-free tests: Qt's own threads (its painting pool, its file
# watchers) are not instrumented, and would be reported however they synchronise.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGOZINTO_SANITIZE_THREAD=ON -DGOZINTO_GUI=OFF
cmake --build build/tsan --target lvlgraph_tests
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/lvlgraph_tests --gtest_brief=1

# The installed package as embedders see it: both libraries (a release build), their
# headers and the viewer installed into a fresh prefix, every installed header compiled on its own, the
# embedding example built against the package and its screenshot checked offscreen, and the
# API documentation built with warnings as errors.
ensure_packages "${DOC_PACKAGES[@]}"
prefix="$(pwd)/build/package-prefix"
rm -rf "$prefix"
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DGOZINTO_TESTS=OFF -DGOZINTO_DOCS=ON
cmake --build build/package --target lvlgraph gozinto_bom lvlgraph_control gozintograph docs
cmake --install build/package --prefix "$prefix"
# The viewer with what puts it into application menus and "Open with" for CSV files.
for installed in bin/gozintograph share/applications/gozintograph.desktop \
                 share/icons/hicolor/scalable/apps/gozintograph.svg; do
  [ -e "$prefix/$installed" ] || { echo "not installed: $installed" >&2; exit 1; }
done
grep -q '^Exec=gozintograph %f$' "$prefix/share/applications/gozintograph.desktop"
grep -q '^MimeType=.*text/csv;' "$prefix/share/applications/gozintograph.desktop"
cmake -S tests/package -B build/package-check -G Ninja -DCMAKE_PREFIX_PATH="$prefix"
cmake --build build/package-check
cmake -S examples/embed -B build/embed -G Ninja -DCMAKE_PREFIX_PATH="$prefix"
cmake --build build/embed
ctest --test-dir build/embed --output-on-failure

# The fuzz targets: the corpus and regression replay gates; bounded runs from a fixed seed.
bash scripts/fuzz.sh
