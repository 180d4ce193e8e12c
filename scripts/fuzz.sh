#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (the fuzz preset) and runs both side by side for the given number
# of seconds (default 30). Fails when a target finds a crash, a hang or a sanitizer report.
#   scripts/fuzz.sh [seconds]
# The corpus grows in build/fuzz/corpus and is reused by later runs; findings are written to
# build/fuzz/artifacts. GASBOX_FUZZ_JOBS: the build's parallel jobs (default: every
# processor); GASBOX_FUZZ_NICE: its niceness, when it shares the machine (default 0).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=build/fuzz
jobs=${GASBOX_FUZZ_JOBS:-$(nproc)}
targets=(fuzz_numbers fuzz_table_keys)
mkdir -p "$build"
# A new build folder is built by Ninja when it is there (one configured before keeps its own).
command -v ninja >/dev/null && export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}

# A build/fuzz of the time the fuzz targets were a project of their own is configured afresh
# (its corpus stays).
if grep -q '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/tests/fuzz$' "$build/CMakeCache.txt" 2>/dev/null; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
# The fuzz preset of CMakePresets.json (the whole project with GASBOX_FUZZ=ON), in build/fuzz.
if ! { cmake --preset fuzz -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" \
         -DCMAKE_C_COMPILER="${CC_FUZZ:-clang}" &&
       nice -n "${GASBOX_FUZZ_NICE:-0}" cmake --build --preset fuzz -j"$jobs" --target "${targets[@]}"; } >"$build/build.log" 2>&1; then
  echo "fuzz build FAILED (see $build/build.log)"
  tail -40 "$build/build.log"
  exit 1
fi

declare -A pids
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
  echo "== $target: ${seconds}s =="
  (cd "$build" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "./$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -max_len=512 -print_final_stats=1 -artifact_prefix="artifacts/$target/" \
     $( [ -f "../../tests/fuzz/$target.dict" ] && echo "-dict=../../tests/fuzz/$target.dict" ) \
     "corpus/$target") >"$build/$target.log" 2>&1 &
  pids[$target]=$!
done

status=0
for target in "${targets[@]}"; do
  log="$build/$target.log"
  if wait "${pids[$target]}"; then
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" | sed "s/^/$target: /" || true
  else
    echo "$target FAILED (see $log)"
    tail -40 "$log"
    status=1
  fi
done
exit $status
