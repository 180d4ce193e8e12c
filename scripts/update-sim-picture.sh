#!/usr/bin/env bash
# Draws the README's picture of gasbox-sim again: five disks without gravity, their
# distributions against Maxwell and the exact law of five disks.
# Usage: scripts/update-sim-picture.sh [build folder, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
bash scripts/deps.sh build
if ! /usr/bin/python3 -c 'import matplotlib' 2>/dev/null; then
  echo "matplotlib is missing: bash scripts/deps.sh test installs it" >&2
  exit 2
fi
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" --target gasbox-sim -j"$(nproc)"
mkdir -p docs
"$build/cli/gasbox-sim" --n 5 --radius 15 --gravity 0 --frames 400000 --skip 1000 --every 0 \
  --plot docs/gasbox-sim-five-disks.png
echo "wrote docs/gasbox-sim-five-disks.png"
