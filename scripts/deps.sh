#!/usr/bin/env bash
# Makes sure the Debian packages the project builds and tests with are present.
# Usage: scripts/deps.sh [game|web|test|all]
set -euo pipefail

BUILD_PKGS=(build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libgl-dev libglm-dev nlohmann-json3-dev libsqlite3-dev libcpp-httplib-dev libssl-dev
  libhiredis-dev libboost-dev fonts-dejavu-core)
# The browser build: emscripten (works offline), stb_truetype for its labels, DejaVu fonts
# and fontTools to cut them down to the characters the game shows; brotli and zopfli for
# the precompressed copies the service sends.
WEB_PKGS=(emscripten libstb-dev fonts-dejavu-core python3-fonttools brotli zopfli)
# clang and its runtime: the libFuzzer build of the parsers' fuzz targets.
TEST_PKGS=(libgtest-dev libbenchmark-dev redis-server redis-tools xvfb xauth libgl1-mesa-dri python3 chromium
  clang libclang-rt-14-dev)

want=("${BUILD_PKGS[@]}")
case "${1:-all}" in
  game) ;;
  web) want=("${WEB_PKGS[@]}") ;;
  test|all) want+=("${WEB_PKGS[@]}" "${TEST_PKGS[@]}") ;;
  *) echo "usage: $0 [game|web|test|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
