#!/usr/bin/env bash
# Measures the leaderboard service with one million users in a game: saves and rank queries
# per second, median and 99th-percentile latency, at 1 and 16 connections, over SQLite and
# over Redis, beside redis-benchmark's ZADD and ZREVRANK on the same machine in the same run.
# Loopback traffic only; every run is bounded in time. Prints a Markdown table.
# Usage: scripts/bench-leaderboard.sh [seconds per run, default 10] [users, default 1000000]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-10}"
users="${2:-1000000}"
"$root/scripts/deps.sh" test

# ZS_BUILD_DIR: an existing build folder to use as it is configured (default: a Release
# folder of its own). ZS_JOBS: compile jobs (default 2).
build="${ZS_BUILD_DIR:-$root/build/bench-leaderboard}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZS_BUILD_TESTS=OFF -DZS_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target zs-leaderboard zs-leaderboard-load -j"${ZS_JOBS:-2}" >/dev/null
server="$build/server/zs-leaderboard"
load="$build/server/zs-leaderboard-load"

work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

keys="$work/keys.json"
"$server" keygen --keys-file "$keys" >/dev/null
game="Bench Time"
results="$work/results.txt"
: >"$results"

# Debian's redis-server on a free loopback port, nothing persisted.
redis_port="$("$load" free-port)"
mkdir -p "$work/redis"
redis-server --port "$redis_port" --bind 127.0.0.1 --save '' --appendonly no --dir "$work/redis" \
  --daemonize no --loglevel warning >"$work/redis.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.1; done
redis_url="redis://127.0.0.1:$redis_port"

row() { echo "$1|$2|$3|$4|$5|$6|${7:-0}" >>"$results"; }

measure_service() {
  local backend="$1"; shift
  local port
  port="$("$load" free-port)"
  "$server" serve "$@" --port "$port" --keys-file "$keys" --threads 32 --quiet >"$work/serve-$backend.log" 2>&1 &
  local pid=$!
  pids+=($pid)
  "$load" wait-ready --url "http://127.0.0.1:$port"
  for op in rank save; do
    for c in 1 16; do
      local line
      # A run with failed requests still reports; the errors column shows them.
      line="$("$load" run --url "http://127.0.0.1:$port" --keys-file "$keys" --game "$game" --users "$users" \
        --op "$op" --connections "$c" --seconds "$seconds" --warmup 1 2>>"$work/load-errors.log" || true)"
      echo "  $backend $line" >&2
      # op=rank connections=1 requests=N errors=0 rps=R p50_us=A p99_us=B
      local rps p50 p99 errors
      errors="$(sed -E 's/.*errors=([0-9]+).*/\1/' <<<"$line")"
      rps="$(sed -E 's/.*rps=([0-9.]+).*/\1/' <<<"$line")"
      p50="$(sed -E 's/.*p50_us=([0-9.]+).*/\1/' <<<"$line")"
      p99="$(sed -E 's/.*p99_us=([0-9.]+).*/\1/' <<<"$line")"
      row "service + $backend" "$op" "$c" "$rps" "$p50" "$p99" "$errors"
    done
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

echo "Filling SQLite with $users users..." >&2
"$load" fill --sqlite "$work/lb.sqlite" --game "$game" --users "$users" >&2
measure_service SQLite --sqlite "$work/lb.sqlite"

echo "Filling Redis with $users users..." >&2
"$load" fill --redis "$redis_url" --game "$game" --users "$users" >&2
measure_service Redis --redis "$redis_url"

# Raw Redis on a sorted set of the same size; members are redis-benchmark's random names.
echo "redis-benchmark..." >&2
redis-benchmark -p "$redis_port" -r "$users" -n $((users * 3)) -P 100 -q \
  ZADD bench:raw __rand_int__ __rand_int__ >/dev/null
raw() {
  local what="$1" c="$2" n="$3"; shift 3
  local csv
  csv="$(redis-benchmark -p "$redis_port" -r "$users" -c "$c" -n "$n" --csv "$@" | tail -1)"
  # "name","rps","avg_latency_ms","min_latency_ms","p50_latency_ms","p95_latency_ms","p99_latency_ms","max_latency_ms"
  IFS=, read -r _ rps _ _ p50 _ p99 _ <<<"$(tr -d '"' <<<"$csv")"
  row "redis-benchmark" "$what" "$c" "$rps" "$(awk "BEGIN{print $p50*1000}")" "$(awk "BEGIN{print $p99*1000}")"
}
for c in 1 16; do
  n=$((c == 1 ? seconds * 25000 : seconds * 100000))
  raw "ZREVRANK" "$c" "$n" ZREVRANK bench:raw __rand_int__
  raw "ZADD GT" "$c" "$n" ZADD bench:raw GT __rand_int__ __rand_int__
done

echo
echo "Leaderboard at $users users, $(nproc) cores, ${seconds} s per run"
echo
echo "| what | operation | connections | requests/s | p50 (µs) | p99 (µs) | failed |"
echo "|---|---|---|---|---|---|---|"
while IFS='|' read -r a b c d e f g; do
  printf '| %s | %s | %s | %.0f | %.0f | %.0f | %s |\n' "$a" "$b" "$c" "$d" "$e" "$f" "$g"
done <"$results"
if [ -s "$work/load-errors.log" ]; then
  echo
  echo "First failures:"
  head -20 "$work/load-errors.log"
fi
