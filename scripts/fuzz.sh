#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for the given number of seconds
# (default 30). Fails when a target finds a crash, a hang or a sanitizer report.
#   scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=build/fuzz
jobs=${GASBOX_FUZZ_JOBS:-2}

CXX=${CXX_FUZZ:-clang++} CC=${CC_FUZZ:-clang} \
  cmake -S tests/fuzz -B "$build" -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" \
  -DCMAKE_C_COMPILER="${CC_FUZZ:-clang}" >/dev/null
cmake --build "$build" -j"$jobs" --target fuzz_numbers fuzz_table_keys >/dev/null

status=0
for target in fuzz_numbers fuzz_table_keys; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target/"
  mkdir -p "$corpus" "$artifacts"
  log="$build/$target.log"
  echo "== $target: ${seconds}s =="
  if (cd "$build" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "./$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=512 -print_final_stats=1 -artifact_prefix="artifacts/$target/" \
      "corpus/$target") >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/$target: /" || true
  else
    echo "$target FAILED (see $log)"
    tail -40 "$log"
    status=1
  fi
done
exit $status
