# Sourced by the other scripts: installs the Debian packages a step needs, once.
# Usage: ensure_packages pkg...

ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What building the GUI-free library, its tests and benchmarks needs.
BUILD_PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
                liblemon-dev)

# What the widget, the viewer and their tests need: Qt, a font (text measures nothing without
# one), and a virtual X server with tools to find, screenshot and press keys in windows.
GUI_PACKAGES=(qt6-base-dev qt6-svg-dev fonts-dejavu-core xvfb xauth imagemagick xdotool)

# What the export's tests check its files with: a strict XML parser (xmllint) and an SVG
# renderer other than Qt's (rsvg-convert).
TEST_PACKAGES=(libxml2-utils librsvg2-bin)

# What the exported web page is tested in: Debian's Chromium, driven headless from Node.js
# (the driver comes from tests/browser/package-lock.json through npm).
BROWSER_PACKAGES=(chromium nodejs)
# Debian's nodejs comes without npm; a Node.js that brings its own npm keeps it.
command -v npm >/dev/null 2>&1 || BROWSER_PACKAGES+=(npm)

# The fuzzers: clang with its fuzzer and sanitizer runtimes (only a recommendation of clang,
# so named here), and the XML parser the targets check every SVG with.
FUZZ_PACKAGES=(clang libclang-rt-14-dev libxml2-dev)

# What the API documentation needs.
DOC_PACKAGES=(doxygen)
