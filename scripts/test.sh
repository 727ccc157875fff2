#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal build and
# once under AddressSanitizer and UndefinedBehaviorSanitizer.
# --quick skips the sanitizer pass.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
quick=0
for a in "$@"; do [ "$a" = "--quick" ] && quick=1; done
"$root/scripts/deps.sh" test
"$root/scripts/check-layers.sh"
jobs="$(nproc)"

run_suite() {
  local dir="$1"; shift
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 600)
}

echo "== Tests (RelWithDebInfo) =="
run_suite "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "$quick" -eq 0 ]; then
  echo "== Tests under AddressSanitizer + UndefinedBehaviorSanitizer =="
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_suite "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DZS_SANITIZE=ON
fi
