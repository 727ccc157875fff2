#!/usr/bin/env bash
# Screenshots of the win statistics panel and the statistics screen, portrait and
# landscape, on a virtual display, against the game's own leaderboard service filled with
# made-up players. Prints the figures shown and the time from the win to the figures.
#   scripts/preview-statistics.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/dev}"
out="${2:-$root/build/statistics-preview}"
rm -rf "$out"
for shape in "portrait 720x1280 --pro" "landscape 1280x720"; do
  set -- $shape
  LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1600x1600x24' \
    "$build/app/zs-statistics-preview" --out "$out/$1" --size "$2" ${3:-} | grep -v '^\[info\] Screenshot'
done
echo "screenshots in $out"
