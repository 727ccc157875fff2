#!/usr/bin/env bash
# Builds optimised and runs every benchmark. Arguments go to each Google Benchmark binary.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" test
cmake -S "$root" -B "$root/build/bench" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/bench" -j"$(nproc)"
for b in "$root"/build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b") =="
  "$b" "$@"
done
