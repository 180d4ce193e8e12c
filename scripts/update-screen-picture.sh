#!/usr/bin/env bash
# Draws the README's picture of the program's screen again: the Maxwell demo, headless, 520
# frames in (its vx histogram well up under the curve, both histograms on their scale).
# Usage: scripts/update-screen-picture.sh [build folder, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
bash scripts/deps.sh build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target gasbox -j"$(nproc)"
mkdir -p docs
GASBOX_DISPLAY=headless GASBOX_LANG=en GASBOX_PLAYBACK=maxwell.dem GASBOX_FRAMES=520 \
  GASBOX_SNAPSHOT="$PWD/docs/gasbox-screen.png" "$build/app/gasbox"
echo "wrote docs/gasbox-screen.png"
