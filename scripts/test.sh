#!/usr/bin/env bash
# Builds everything and runs every test: the optimised build with warnings as errors, then the
# whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs=$(nproc)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DGASBOX_WERROR=ON >/dev/null
cmake --build build/release -j"$jobs"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGASBOX_SANITIZE=ON \
  -DGASBOX_WERROR=ON -DGASBOX_BENCH=OFF >/dev/null
cmake --build build/sanitize -j"$jobs"

status=0
echo "== tests (release) =="
(cd build/release && ctest --output-on-failure -j"$jobs") | tee build/release-ctest.log || status=1
echo "== tests (address + undefined-behaviour sanitizers) =="
(cd build/sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs") | tee build/sanitize-ctest.log || status=1

echo "== summary =="
grep -h 'tests passed' build/release-ctest.log | sed 's/^/release:  /'
grep -h 'tests passed' build/sanitize-ctest.log | sed 's/^/sanitize: /'
exit $status
