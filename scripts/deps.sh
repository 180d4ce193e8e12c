#!/usr/bin/env bash
# Installs the Debian packages a task needs, when they are missing.
# Usage: scripts/deps.sh [build|test|web-build|web-test]
#   build      the program (and its unit tests and benchmarks), and the Python module
#              (pybind11 and numpy for Debian's python3)
#   test       build + what the test suite uses (clang's fuzzer, Xvfb and X tools, Python with
#              gsd, and the package checks: dpkg-dev, lintian, appstream, man-db,
#              desktop-file-utils)
#   web-build  the WebAssembly compiler
#   web-test   web-build + the headless browser and Node.js for the page's tests
set -euo pipefail
what=${1:-build}
pkgs=()
case "$what" in
  build | test)
    pkgs=(g++ cmake make ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
      libsdl2-dev python3-dev pybind11-dev python3-pybind11 python3-numpy)
    [ "$what" = test ] && pkgs+=(python3 python3-pytest clang clang-format libclang-rt-14-dev xvfb xauth xdotool x11-apps x11-utils x11-xkb-utils imagemagick
      strace dpkg-dev lintian appstream man-db desktop-file-utils
      python3-matplotlib python3-gsd)
    ;;
  web-build | web-test)
    pkgs=(emscripten)
    if [ "$what" = web-test ]; then
      pkgs+=(chromium nodejs)
      # A Node.js from elsewhere brings its own npm; Debian's npm goes with Debian's Node.js only.
      command -v npm >/dev/null || pkgs+=(npm)
    fi
    ;;
  *)
    echo "usage: scripts/deps.sh [build|test|web-build|web-test]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd=sudo
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
