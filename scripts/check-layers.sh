#!/usr/bin/env bash
# Fails when a file includes a layer above its own, when a backend includes another one,
# when game code reaches for SDL, OpenGL or sockets, or when sibling folders of one layer
# include each other round in a loop. Layers, lowest first:
#   platform/engine + platform/services + platform/ads (+ platform/gl, the backends' shared drawing) -> core -> session, stats, ui -> content -> app
# The leaderboard service (server/) is its own program on the engine services and core.
# Quoted includes are judged by the file they reach: "../content/X.h" from core/ is content.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bad=0

# Every include of the tree as "file:line:target", a target that starts with "./" or
# "../" resolved against the includer's folder and given from the root.
dirs=()
for dir in platform core session stats ui content app server; do [ -d "$dir" ] && dirs+=("$dir"); done
includes=$(
  grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${dirs[@]}" |
    sed -E 's/^([^:]*:[0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*)[">].*/\1:\2/' |
    while IFS=: read -r file line target; do
      case "$target" in
        ./* | ../*) target=$(realpath -m --relative-to="$root" "$root/$(dirname "$file")/$target") ;;
      esac
      echo "$file:$line:$target"
    done
)

# check DIR 'PATTERN' WHY: any include in DIR whose target matches the extended regex PATTERN is a fault.
check() {
  local dir="$1" pattern="$2" why="$3" hits
  [ -d "$dir" ] || return 0
  hits=$(grep -E "^$dir/[^:]*:[0-9]+:($pattern)" <<<"$includes")
  if [ -n "$hits" ]; then
    echo "$why:"
    echo "$hits" | sed 's/^/  /'
    bad=1
  fi
}

above_engine='core/|session/|stats/|ui/|content/|app/|server/'
backends='platform/(desktop|headless|browser)/'
system='SDL|GL/|GLES|EGL/|emscripten|sys/socket|netinet/|arpa/|httplib|hiredis'
# A target that climbs out of the tree is judged as unknown and refused everywhere.
outside='\.\./'

check platform/engine "$above_engine|$backends|$outside" "The engine layer includes a layer above it or a backend"
check platform/services "$above_engine|$backends|$outside" "The engine services include a layer above them or a backend"
check platform/ads "$above_engine|$backends|$outside" "The ads SDK includes a layer above it or a backend"
check core "session/|stats/|ui/|content/|app/|server/|$backends|$outside" "The puzzle core includes a layer above it or a backend"
for d in session stats ui; do
  check "$d" "content/|app/|server/|$backends|$outside" "$d/ includes a layer above it or a backend"
done
check content "app/|server/|$backends|$outside" "Scene content includes an entry point or a backend"
check server "session/|stats/|ui/|content/|app/|$backends|$outside" "The leaderboard service includes the game above the core"
for d in core session stats ui content; do
  check "$d" "$system" "$d/ reaches for the window, the GPU or the network"
done
check platform/gl "$above_engine|$backends|$outside" "The shared GL drawing includes a layer above it or a backend"
check platform/desktop "platform/(headless|browser)/|$outside" "The desktop backend includes another backend"
check platform/headless "platform/(desktop|browser)/|$outside" "The headless backend includes another backend"
check platform/browser "platform/(desktop|headless)/|$outside" "The browser backend includes another backend"

# Siblings of one layer may lean on each other one way only: the folders each includes
# must sort into an order (tsort finds no loop).
siblings='session|stats|ui'
edges=$(grep -E "^($siblings)/[^:]*:[0-9]+:($siblings)/" <<<"$includes" |
  sed -E 's#^([a-z]+)/[^:]*:[0-9]+:([a-z]+)/.*#\1 \2#' | awk '$1 != $2' | sort -u)
if [ -n "$edges" ] && ! tsort <<<"$edges" >/dev/null 2>&1; then
  echo "Sibling folders include each other in a loop (each line: folder, the folder it includes):"
  echo "$edges" | sed 's/^/  /'
  while read -r from to; do
    if grep -qx "$to $from" <<<"$edges"; then
      grep -E "^$from/[^:]*:[0-9]+:$to/" <<<"$includes" | sed 's/^/    /'
    fi
  done <<<"$edges"
  bad=1
fi

if [ "$bad" -eq 0 ]; then echo "Layers: every include looks down."; fi
exit "$bad"
