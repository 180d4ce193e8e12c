#!/usr/bin/env bash
# Regenerates the golden screens that tests/e2e/test_screen_golden.py compares pixel for pixel:
# the default run (VGA, n = 5) after 1, 100 and 2000 frames, headless. Run it only after a
# change that is meant to alter what the screen shows, look at the new pictures, and commit
# them with that change:
#
#   scripts/update-golden.sh [build-dir]     # build-dir defaults to build/release
#
# It builds the gasbox target in that build tree first (configuring it if needed).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset release -B "$build" >/dev/null
fi
cmake --build "$build" --target gasbox -j"$(nproc)"
bin=$(realpath "$build/app/gasbox")
golden=$PWD/tests/e2e/golden
mkdir -p "$golden"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for frames in 1 100 2000; do
  # The golden screens are the program's own, Russian, whatever this desktop's locale says.
  (cd "$work" && env -u GASBOX_PLAYBACK -u GASBOX_ADAPTER -u GASBOX_FPS GASBOX_LANG=ru GASBOX_DISPLAY=headless \
    GASBOX_FRAMES=$frames GASBOX_SNAPSHOT="$golden/default_$frames.png" "$bin")
  echo "wrote $golden/default_$frames.png"
done
