#!/usr/bin/env bash
# Whole-process figures of the desktop game under Xvfb with Mesa's software OpenGL:
# time from start to the first frame shown, frames per second and frame time at
# 1280x720 on the main menu (with the game's own pacing, and uncapped) and in a level of
# the eight-colour sphere (uncapped), and peak resident memory.
# Usage: scripts/bench-desktop.sh [FRAMES]   (default 2000 frames a run)
# ZS_BENCH_BUILD=DIR measures the game in an existing build folder (left configured as it
# is); ZS_JOBS sets the compile jobs (default 2).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
frames="${1:-2000}"
jobs="${ZS_JOBS:-2}"
"$root/scripts/deps.sh" test
if [ -n "${ZS_BENCH_BUILD:-}" ]; then
  build="$ZS_BENCH_BUILD"
else
  build="$root/build/bench-desktop"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZS_BUILD_TESTS=OFF -DZS_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target zorveks-sphere -j"$jobs" >/dev/null
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

run() {
  local label="$1"; shift
  echo "== $label =="
  LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    /usr/bin/time -f "peak resident memory (whole process, time -v): %M kB" \
    "$build/app/zorveks-sphere" --data-dir "$data" --seed 1 --size 1280x720 \
    --frames "$frames" --bench "$@" 2>&1 | grep -v '^ALSA lib' | grep -v '^\[info\]'
}

run "menu, game pacing (no vsync, no queued frames, target 200 fps)"
run "menu, uncapped (what a frame costs)" --uncapped
run "eight-colour level, uncapped" --uncapped --sphere eight
