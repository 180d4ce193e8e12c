#!/usr/bin/env bash
# The web page's tests: the key mapping, the links and the page's weight in Node, then the
# built pages in Debian's headless Chromium driven through playwright-core: the classic screen
# against the native program replaying the page's recordings headless, the classroom view
# against gasbox-sim.
#
# Usage: scripts/test-web.sh
#   GASBOX_WEB_BUILD    the page's build dir (default build/web; built by scripts/build-web.sh)
#   GASBOX_NATIVE_BUILD a native build dir for the replays (default build/web-native)
#   GASBOX_JOBS         parallel jobs of each of the two builds (default: every processor)
# Needs the Debian packages of scripts/deps.sh web-test and the npm package
# playwright-core and axe-core, installed here when missing (into build/web-node).
set -euo pipefail
cd "$(dirname "$0")/.."
web=${GASBOX_WEB_BUILD:-build/web}
native=${GASBOX_NATIVE_BUILD:-build/web-native}
jobs=${GASBOX_JOBS:-$(nproc)}

bash scripts/deps.sh web-test
bash scripts/deps.sh build
# A new build folder is built by Ninja when it is there (one configured before keeps its own).
command -v ninja >/dev/null && export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}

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

# The page and the native program are built side by side.
GASBOX_JOBS=$jobs scripts/build-web.sh "$web" &
page=$!
cmake --preset web-native -B "$native" >/dev/null
cmake --build "$native" -j"$jobs" --target gasbox gasbox-sim
wait $page

out=build/web-test
rm -rf "$out"
mkdir -p "$out"
export NODE_PATH="$PWD/$modules/node_modules"
export GASBOX_SITE="$PWD/$web/site" GASBOX_NATIVE="$PWD/$native/app/gasbox"
export GASBOX_SIM="$PWD/$native/cli/gasbox-sim"
node tests/web/keys_test.js
node tests/web/links_test.js
node tests/web/weight_test.js
# The browser tests side by side, each with a folder of its own for the files it leaves (each
# serves the page on a port of its own, and each browser has a profile of its own); their
# reports follow one after another.
browser_tests=(page_test page_faults_test classroom_test classroom_screens_test classroom_labs_test)
declare -A pids
for t in "${browser_tests[@]}"; do
  mkdir -p "$out/$t"
  GASBOX_WEB_OUT="$PWD/$out/$t" node "tests/web/$t.js" >"$out/$t.log" 2>&1 &
  pids[$t]=$!
done
status=0
for t in "${browser_tests[@]}"; do
  wait "${pids[$t]}" || { echo "$t FAILED (its files: $out/$t)"; status=1; }
done
for t in "${browser_tests[@]}"; do
  echo "== $t =="
  cat "$out/$t.log"
done
exit $status
