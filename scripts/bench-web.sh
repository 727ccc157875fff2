#!/usr/bin/env bash
# Figures of the browser build: what a phone downloads (raw and gzip), the time from the
# page's start to its first frame, and frames per second during drags, in headless
# Chromium with its software WebGL on a 360x640 phone screen at a device-pixel ratio of 2.
# Compare with scripts/bench-desktop.sh on the same machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" test
"$root/scripts/web.sh" --build-only
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target zs-leaderboard -j"${ZS_JOBS:-2}" >/dev/null
python3 "$root/tests/browser/browser_test.py" --server "$root/build/release/server/zs-leaderboard" \
  --web-build "$root/build/web" --figures | grep '^figure:' | sed 's/^figure: //'
