#!/usr/bin/env bash
# Fails when a file includes a layer above its own, when a backend includes another one,
# or when game code reaches for SDL, OpenGL or sockets. Layers, lowest first:
#   platform/engine + platform/services + platform/ads (+ platform/gl, the backends' shared drawing) -> core -> session, stats, ui -> content -> app
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bad=0

# check DIR 'PATTERN' WHY: any include in DIR matching the extended regex PATTERN is a fault.
check() {
  local dir="$1" pattern="$2" why="$3" hits
  [ -d "$dir" ] || return 0
  hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$dir")
  if [ -n "$hits" ]; then
    echo "$why:"
    echo "$hits" | sed 's/^/  /'
    bad=1
  fi
}

above_engine='core/|session/|stats/|ui/|content/|app/|server/'
backends='platform/(desktop|headless|browser)/'
system='SDL|GL/|GLES|EGL/|emscripten|sys/socket|netinet/|arpa/|httplib|hiredis'

check platform/engine "$above_engine|$backends" "The engine layer includes a layer above it or a backend"
check platform/services "$above_engine|$backends" "The engine services include a layer above them or a backend"
check platform/ads "$above_engine|$backends" "The ads SDK includes a layer above it or a backend"
check core "session/|stats/|ui/|content/|app/|server/|$backends" "The puzzle core includes a layer above it or a backend"
for d in session stats ui; do
  check "$d" "content/|app/|server/|$backends" "$d/ includes a layer above it or a backend"
done
check content "app/|$backends" "Scene content includes an entry point or a backend"
for d in core session stats ui content; do
  check "$d" "$system" "$d/ reaches for the window, the GPU or the network"
done
check platform/gl "$above_engine|$backends" "The shared GL drawing includes a layer above it or a backend"
check platform/desktop "platform/(headless|browser)/" "The desktop backend includes another backend"
check platform/headless "platform/(desktop|browser)/" "The headless backend includes another backend"
check platform/browser "platform/(desktop|headless)/" "The browser backend includes another backend"

if [ "$bad" -eq 0 ]; then echo "Layers: every include looks down."; fi
exit "$bad"
