#!/usr/bin/env bash
# Builds the browser version of the game and serves it, with the leaderboard service, from
# one address: open the printed address on a phone (same network) or a desktop browser.
# Installs what is missing like the other scripts. Builds go to build/web (the game's
# files end up in build/web/site) and build/release (the service); the service keeps its
# keys and scores in build/web-service.
# Usage: scripts/web.sh [--build-only] [--port PORT] [--host HOST]   (default 0.0.0.0:8080)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_only=0
port=8080
host=0.0.0.0
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port="$2"; shift ;;
    --host) host="$2"; shift ;;
    *) echo "usage: $0 [--build-only] [--port PORT] [--host HOST]" >&2; exit 2 ;;
  esac
  shift
done
jobs="${ZS_JOBS:-$(nproc)}"

"$root/scripts/deps.sh" web
# Debian's emscripten runs offline with the system's Node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
emcmake cmake -S "$root" -B "$root/build/web" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/web" -j"$jobs"
[ "$build_only" -eq 1 ] && exit 0

"$root/scripts/deps.sh" game
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target zs-leaderboard -j"$jobs"
server="$root/build/release/server/zs-leaderboard"
data="$root/build/web-service"
mkdir -p "$data"
if [ ! -f "$data/keys.json" ]; then
  "$server" keygen --keys-file "$data/keys.json"
  "$server" setup --sqlite "$data/leaderboard.sqlite" >/dev/null
fi

echo
echo "Open the game at:"
if [ "$host" = "0.0.0.0" ]; then
  echo "  http://localhost:$port/"
  for ip in $(hostname -I 2>/dev/null); do
    case "$ip" in *:*) ;; *) echo "  http://$ip:$port/   (from a phone on the same network)" ;; esac
  done
else
  echo "  http://$host:$port/"
fi
echo "Stop with Ctrl+C."
echo
exec "$server" serve --sqlite "$data/leaderboard.sqlite" --keys-file "$data/keys.json" \
  --host "$host" --port "$port" --web "$root/build/web/site"
