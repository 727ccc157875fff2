#!/usr/bin/env bash
# Installs what is missing, builds (the browser version too, which the browser test plays
# in headless Chromium), and runs every test: once in a normal build and
# once under AddressSanitizer and UndefinedBehaviorSanitizer; then the threaded tests (the
# ads, the leaderboard transport, the embedded service and the preferences store's writer)
# under ThreadSanitizer.
# --quick skips the sanitizer passes.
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
fi
