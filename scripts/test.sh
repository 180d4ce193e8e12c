#!/usr/bin/env bash
# Builds everything and runs every test: the optimised build with warnings as errors, the whole
# suite again under AddressSanitizer + UndefinedBehaviorSanitizer, each fuzz target for a short
# while, and the web page in a headless browser; a C++ file that differs from .clang-format fails. Prints one summary at the end. The window load
# measurement is left out (it wants the machine to itself): ctest --test-dir build/release -L load.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs=$(nproc)
mkdir -p build

# The builds are the presets of CMakePresets.json: build/release and build/sanitize.
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs"

status=0
declare -A result
run() {  # run <name> <command...>: remembers pass/fail under name
  local name=$1
  shift
  if "$@"; then result[$name]=passed; else result[$name]=FAILED; status=1; fi
}

echo "== formatting (.clang-format) =="
run format bash scripts/check-format.sh
echo "== tests (release) =="
run release bash -c "ctest --preset release -j$jobs | tee build/release-ctest.log; exit \${PIPESTATUS[0]}"
echo "== tests (address + undefined-behaviour sanitizers) =="
run sanitize bash -c "ctest --preset sanitize -j$jobs | tee build/sanitize-ctest.log; exit \${PIPESTATUS[0]}"
echo "== fuzz targets (30 s each) =="
run fuzz bash -c "bash scripts/fuzz.sh 30 | tee build/fuzz.log; exit \${PIPESTATUS[0]}"
echo "== web page (headless browser) =="
run web bash -c "bash scripts/test-web.sh 2>&1 | tee build/web-test.log; exit \${PIPESTATUS[0]}"

# The tests CTest lists as failed, one line each: "<build>: <name> (<how>)".
failed_tests() {
  [ -f "$2" ] || return 0
  sed -n '/^The following tests FAILED:/,/^Errors while running CTest/p' "$2" |
    sed -nE "s/^[[:space:]]+[0-9]+ - (.*)$/$1: \\1/p"
}

echo "== summary =="
grep -h 'tests passed' build/release-ctest.log | sed 's/^/release:  /' || true
grep -h 'tests passed' build/sanitize-ctest.log | sed 's/^/sanitize: /' || true
grep -h 'number_of_executed_units' build/fuzz.log | sed 's/^/fuzz:     /' || true
for name in format release sanitize fuzz web; do
  echo "$name: ${result[$name]}"
done
failed=$(failed_tests release build/release-ctest.log; failed_tests sanitize build/sanitize-ctest.log)
if [ -n "$failed" ]; then
  echo "failed tests:"
  echo "$failed" | sed 's/^/  /'
fi
exit $status
