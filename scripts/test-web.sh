#!/usr/bin/env bash
# The web page's tests: the key mapping, the links and the page's weight in Node, then the
# built pages in Debian's headless Chromium driven through playwright-core: the classic screen
# against the native program replaying the page's recordings headless, the classroom view
# against gasbox-sim.
#
# Usage: scripts/test-web.sh
#   GASBOX_WEB_BUILD    the page's build dir (default build/web; built by scripts/build-web.sh)
#   GASBOX_NATIVE_BUILD a native build dir for the replays (default build/web-native)
# Needs the Debian packages of scripts/deps.sh web-test and the npm package
# playwright-core and axe-core, installed here when missing (into build/web-node).
set -euo pipefail
cd "$(dirname "$0")/.."
web=${GASBOX_WEB_BUILD:-build/web}
native=${GASBOX_NATIVE_BUILD:-build/web-native}
jobs=${GASBOX_JOBS:-4}

bash scripts/deps.sh web-test
bash scripts/deps.sh build

modules=build/web-node
# The version the page tests were last run with; a newer one is taken on purpose.
if [ ! -d "$modules/node_modules/playwright-core" ]; then
  mkdir -p "$modules"
  [ -f "$modules/package.json" ] || echo '{ "private": true }' >"$modules/package.json"
  (cd "$modules" && npm install --no-audit --no-fund --loglevel=error playwright-core@1.66.1)
fi
# The accessibility checker of the classroom view's test, pinned likewise.
if [ ! -f "$modules/node_modules/axe-core/axe.min.js" ]; then
  (cd "$modules" && npm install --no-audit --no-fund --loglevel=error axe-core@4.10.3)
fi

scripts/build-web.sh "$web"
cmake --preset web-native -B "$native" >/dev/null
cmake --build "$native" -j"$jobs" --target gasbox gasbox-sim

out=build/web-test
rm -rf "$out"
mkdir -p "$out"
export NODE_PATH="$PWD/$modules/node_modules"
export GASBOX_SITE="$PWD/$web/site" GASBOX_NATIVE="$PWD/$native/app/gasbox" GASBOX_WEB_OUT="$PWD/$out"
export GASBOX_SIM="$PWD/$native/cli/gasbox-sim"
node tests/web/keys_test.js
node tests/web/links_test.js
node tests/web/weight_test.js
node tests/web/page_test.js
node tests/web/page_faults_test.js
node tests/web/classroom_test.js
node tests/web/classroom_screens_test.js
