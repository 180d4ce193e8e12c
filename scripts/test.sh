#!/usr/bin/env bash
# Builds everything and runs every test: the optimised build with warnings as errors, the suite
# again under AddressSanitizer + UndefinedBehaviorSanitizer (without the long runs), each fuzz
# target for a short while, and the web page in a headless browser; a C++ file that differs
# from .clang-format fails. The five stages run side by side, each into its own log under
# build/ (build/<stage>.log); one summary at the end names the failed stages and tests. The
# window load measurement is left out (it wants the machine to itself):
# ctest --test-dir build/release -L load.
set -euo pipefail
cd "$(dirname "$0")/.."
# Every package first, one install at a time, so that no two stages install at once.
bash scripts/deps.sh test
bash scripts/deps.sh web-test
command -v ninja >/dev/null && export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
mkdir -p build

# The processors, shared out. The longest roads are the sanitizer build and its tests, and the
# web page's build and its browser tests (a good minute of them): those two builds come
# first. The release and fuzz builds run niced beside them and take what they leave; the
# release build then finishes early and its tests run beside the sanitizer build's end.
cpus=$(nproc)
share() {  # share <fraction as p/q>: that part of the processors, at least 1
  local j=$((cpus * ${1%/*} / ${1#*/}))
  echo $((j > 0 ? j : 1))
}

stage_format() { bash scripts/check-format.sh; }
stage_release() {
  cmake --preset release >/dev/null
  nice -n 10 cmake --build --preset release -j"$cpus"
  ctest --preset release -j"$(share 2/3)"
}
stage_sanitize() {
  cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize -j"$cpus"
  ctest --preset sanitize -j"$(share 2/3)"
}
stage_fuzz() { GASBOX_FUZZ_JOBS=$(share 1/4) GASBOX_FUZZ_NICE=10 bash scripts/fuzz.sh 30; }
# Its two builds (the page and its native companion) run side by side.
stage_web() { GASBOX_JOBS=$(share 1/3) bash scripts/test-web.sh; }

# run_stage <name>: the stage into build/<name>.log, its time (s) into build/<name>.seconds. The
# stage runs in the background so that `set -e` ends it at its first failing step.
run_stage() {
  local begin rc=0
  begin=$(date +%s)
  ( "stage_$1" ) >"build/$1.log" 2>&1 &
  wait $! || rc=$?
  echo $(($(date +%s) - begin)) >"build/$1.seconds"
  return $rc
}

# On a small machine the stages run one after another, each with every processor: side by side
# there the browser tests' latency checks would share two cores with three builds.
# GASBOX_SIDE_BY_SIDE=1 or 0 says which, whatever the machine.
side_by_side=${GASBOX_SIDE_BY_SIDE:-$((cpus >= 6))}
stages=(format release sanitize fuzz web)
declare -A pid result
start=$SECONDS
status=0
if [ "$side_by_side" = 1 ]; then
  echo "== side by side: ${stages[*]} (each into build/<stage>.log) =="
  for s in "${stages[@]}"; do
    run_stage "$s" &
    pid[$s]=$!
  done
  for s in "${stages[@]}"; do
    if wait "${pid[$s]}"; then result[$s]=passed; else result[$s]=FAILED; status=1; fi
  done
else
  share() { echo "$cpus"; }
  for s in "${stages[@]}"; do
    echo "== $s (into build/$s.log) =="
    run_stage "$s" &
    if wait $!; then result[$s]=passed; else result[$s]=FAILED; status=1; fi
  done
fi

# The tests CTest lists as failed, one line each: "<build>: <name> (<how>)".
failed_tests() {
  [ -f "$2" ] || return 0
  sed -n '/^The following tests FAILED:/,/^Errors while running CTest/p' "$2" |
    sed -nE "s/^[[:space:]]+[0-9]+ - (.*)$/$1: \\1/p"
}

# A failed stage's log: whole on CI (it is all there is to read there), else its end.
for s in "${stages[@]}"; do
  [ "${result[$s]}" = passed ] && continue
  echo "== build/$s.log =="
  if [ -n "${CI:-}" ]; then cat "build/$s.log"; else tail -40 "build/$s.log"; fi
done

echo "== summary ($((SECONDS - start)) s) =="
grep -h 'tests passed' build/release.log | sed 's/^/release:  /' || true
grep -h 'tests passed' build/sanitize.log | sed 's/^/sanitize: /' || true
grep -h 'number_of_executed_units' build/fuzz.log | sed 's/^/fuzz:     /' || true
passed=0
for s in "${stages[@]}"; do
  echo "$s: ${result[$s]} ($(cat "build/$s.seconds" 2>/dev/null || echo ?) s)"
  [ "${result[$s]}" = passed ] && passed=$((passed + 1))
done
failed=$(failed_tests release build/release.log; failed_tests sanitize build/sanitize.log)
if [ -n "$failed" ]; then
  echo "failed tests:"
  echo "$failed" | sed 's/^/  /'
fi
echo "stages: $passed passed, $((${#stages[@]} - passed)) failed"
exit $status
