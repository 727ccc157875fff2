#!/usr/bin/env bash
# Builds the sphere analysis optimised and prints each sphere's figures: reachable
# arrangements, the fewest moves that solve random 20-turn scrambles, triangles.
# Usage: scripts/analyse-spheres.sh [scrambles of the eight-colour sphere] [--alternatives]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" game
cmake -S "$root" -B "$root/build/analysis" -DCMAKE_BUILD_TYPE=Release -DZS_BUILD_TESTS=OFF -DZS_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/analysis" --target zs-sphere-analysis -j"$(nproc)"
exec "$root/build/analysis/app/zs-sphere-analysis" "$@"
