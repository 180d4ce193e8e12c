#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
# Usage: scripts/deps.sh [build|test]
set -euo pipefail
what=${1:-build}
pkgs=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libsdl2-dev)
if [ "$what" = test ]; then
  pkgs+=(python3 clang libclang-rt-14-dev xvfb xauth xdotool x11-apps imagemagick)
fi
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
