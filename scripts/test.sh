#!/usr/bin/env bash
# Installs what is missing, builds (the browser version too, which the browser test plays
# in headless Chromium), and runs every test: once in a normal build and
# once under AddressSanitizer and UndefinedBehaviorSanitizer; then the threaded tests (the
# ads, the leaderboard transport, the embedded service and the preferences store's writer)
# under ThreadSanitizer; then each fuzz target of tests/fuzz for a bounded time under
# libFuzzer with the sanitizers.
# --quick skips the sanitizer and fuzz passes. ZS_FUZZ_SECONDS: seconds per target (20).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
quick=0
for a in "$@"; do [ "$a" = "--quick" ] && quick=1; done
"$root/scripts/deps.sh" test
"$root/scripts/check-layers.sh"
jobs="${ZS_JOBS:-$(nproc)}"  # ZS_JOBS: compile and test jobs (default: every core)
echo "== Browser build =="
ZS_JOBS="$jobs" "$root/scripts/web.sh" --build-only

# The window tests draw on a virtual display when there is no real one.
display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  display=(xvfb-run -a -s "-screen 0 1920x1080x24")
fi

run_suite() {
  local dir="$1"; shift
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && "${display[@]}" ctest --output-on-failure -j"$jobs" --timeout 600)
}

# Only the binaries whose code runs on more than one thread.
run_thread_suite() {
  local dir="$root/build/tsan"
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZS_SANITIZE_THREAD=ON -DZS_BUILD_BENCH=OFF >/dev/null
  cmake --build "$dir" -j"$jobs" --target test_ads test_leaderboard test_store zs-leaderboard
  (cd "$dir" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/scripts/tsan.supp" \
    ctest --output-on-failure -j"$jobs" --timeout 600 -L '^(ads|leaderboard|store)$')
}

# Each parser of outside data under libFuzzer (clang) with AddressSanitizer and UBSan, for a
# bounded time, starting from the committed corpus; new inputs go to a scratch folder so the
# corpus stays small. A crash fails the run and leaves its input in build/fuzz/crashes/:
# copy it into tests/fuzz/corpus/<target>/ with the fix, so every test pass replays it.
run_fuzz_suite() {
  local dir="$root/build/fuzz" seconds="${ZS_FUZZ_SECONDS:-20}"
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZS_FUZZ=ON \
    -DZS_BUILD_TESTS=OFF -DZS_BUILD_BENCH=OFF >/dev/null
  cmake --build "$dir" -j"$jobs" --target $(cd "$root/tests/fuzz" && ls *Fuzz.cpp | sed -E 's/Fuzz\.cpp$//; s/([a-z])([A-Z])/\1-\2/g; s/^/fuzz-/' | tr 'A-Z' 'a-z')
  mkdir -p "$dir/crashes"
  local failed=0
  for corpus in "$root"/tests/fuzz/corpus/*/; do
    local name; name="$(basename "$corpus")"
    local binary="$dir/fuzz-${name//_/-}" scratch="$dir/scratch/$name"
    rm -rf "$scratch" && mkdir -p "$scratch"
    echo "-- fuzz-${name//_/-} for ${seconds}s"
    if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$dir/crashes/$name-" -print_final_stats=1 "$scratch" "$corpus" \
      2>"$dir/$name.log"; then
      tail -40 "$dir/$name.log"
      failed=1
    fi
    grep -E '^stat::number_of_executed_units' "$dir/$name.log" | sed "s/^/   $name /" || true
  done
  return "$failed"
}

echo "== Tests (RelWithDebInfo) =="
run_suite "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "$quick" -eq 0 ]; then
  echo "== Tests under AddressSanitizer + UndefinedBehaviorSanitizer =="
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_suite "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DZS_SANITIZE=ON
  unset ASAN_OPTIONS UBSAN_OPTIONS
  echo "== Threaded tests under ThreadSanitizer =="
  run_thread_suite
  echo "== Fuzz targets under libFuzzer with the sanitizers =="
  run_fuzz_suite
fi
