#!/usr/bin/env bash
# Builds everything (the release preset, build/release: gasbox, gasbox-sim, what the install and
# the package take) and runs gasbox: in a window when a display is there and the window host is
# built in, otherwise headless for 600 frames, leaving a picture of the screen in
# gasbox-run.png. Arguments are handed to gasbox (a display-mode word: egalo, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
command -v ninja >/dev/null && export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
bin=build/release/app/gasbox

window_host=no
if grep -q '^GASBOX_WINDOW_HOST:.*=ON' build/release/CMakeCache.txt 2>/dev/null \
  || grep -q 'SDL_CreateWindow' "$bin" 2>/dev/null; then
  window_host=yes
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "$window_host" = yes ]; then
  exec "$bin" "$@"
fi

png="$PWD/gasbox-run.png"
GASBOX_DISPLAY=headless GASBOX_FRAMES=600 GASBOX_SNAPSHOT="$png" "$bin" "$@"
echo "no window: ran 600 frames headless; the screen is in $png"
