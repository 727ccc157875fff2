#!/usr/bin/env bash
# Whole-process figures of the desktop game under Xvfb with Mesa's software OpenGL:
# time from start to the first frame shown, frames per second and frame time at
# 1280x720 (with the game's own pacing, and uncapped), and peak resident memory.
# Usage: scripts/bench-desktop.sh [FRAMES]   (default 2000 frames a run)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
frames="${1:-2000}"
"$root/scripts/deps.sh" test
build="$root/build/bench-desktop"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZS_BUILD_TESTS=OFF -DZS_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target zorveks-sphere -j"$(nproc)" >/dev/null
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

run() {
  local label="$1"; shift
  echo "== $label =="
  LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    /usr/bin/time -f "peak resident memory (whole process, time -v): %M kB" \
    "$build/app/zorveks-sphere" --data-dir "$data" --sphere eight --seed 1 --size 1280x720 \
    --frames "$frames" --bench "$@" 2>&1 | grep -v '^ALSA lib' | grep -v '^\[info\]'
}

run "game pacing (no vsync, no queued frames, target 200 fps)"
run "uncapped (what a frame costs)" --uncapped
