#!/usr/bin/env bash
# Measures the leaderboard service with one million users per game: saves and rank queries
# per second, median and 99th-percentile latency, at 16, 256 and 1000 connections, over
# SQLite, one Redis (with a replica) and a Redis Cluster of three masters with one replica
# each, with and without --redis-wait 1, beside redis-benchmark's ZADD and ZREVRANK on the
# same nodes in the same run, and each as a ratio to that raw figure; then the service's
# memory with 10,000 idle connections.
# Loopback traffic only; every run is bounded in time. Prints Markdown tables.
# Usage: scripts/bench-leaderboard.sh [seconds per run, default 5] [users, default 1000000]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-5}"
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
results="$work/results.txt"
: >"$results"
connections=(16 256 1000)

start_redis() {  # dir port [options...]
  local dir="$1" port="$2"; shift 2
  mkdir -p "$dir"
  redis-server --port "$port" --bind 127.0.0.1 --save '' --appendonly no --dir "$dir" \
    --daemonize no --loglevel warning "$@" >"$dir/log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do redis-cli -p "$port" ping >/dev/null 2>&1 && break; sleep 0.1; done
}

# One Redis with a replica, so --redis-wait 1 can be measured on it too.
redis_port="$("$load" free-port)"
replica_port="$("$load" free-port)"
start_redis "$work/redis" "$redis_port"
start_redis "$work/replica" "$replica_port" --replicaof 127.0.0.1 "$redis_port"
redis_url="redis://127.0.0.1:$redis_port"

# Three masters with a replica each.
cluster_ports=()
for i in 1 2 3 4 5 6; do
  p="$("$load" free-port)"
  bus="$("$load" free-port)"
  start_redis "$work/cluster$i" "$p" --cluster-enabled yes --cluster-config-file "$work/cluster$i/nodes.conf" \
    --cluster-port "$bus" --cluster-node-timeout 5000
  cluster_ports+=("$p")
done
redis-cli --cluster create $(printf '127.0.0.1:%s ' "${cluster_ports[@]}") --cluster-replicas 1 --cluster-yes \
  >"$work/cluster-create.log" 2>&1
for _ in $(seq 300); do
  redis-cli -p "${cluster_ports[0]}" cluster info 2>/dev/null | grep -q 'cluster_state:ok' && break
  sleep 0.1
done
cluster_nodes="$(printf '127.0.0.1:%s,' "${cluster_ports[@]}")"
cluster_nodes="${cluster_nodes%,}"
for _ in $(seq 300); do
  synced=0
  for p in "${cluster_ports[@]}" "$replica_port"; do
    redis-cli -p "$p" info replication | grep -q 'role:slave' && \
      redis-cli -p "$p" info replication | grep -q 'master_link_status:up' && synced=$((synced + 1))
  done
  [ "$synced" -ge 4 ] && break
  sleep 0.1
done

# Three games whose slots lie on the three masters (slots 0-5460, 5461-10922, 10923-16383).
games=()
for third in 0 1 2; do
  for n in $(seq 0 200); do
    name="Bench Time $n"
    slot="$("$load" slot --game "$name")"
    if [ $((slot * 3 / 16384)) -eq "$third" ]; then games+=("$name"); break; fi
  done
done
three_games="$(IFS=,; echo "${games[*]}")"

row() { echo "$1|$2|$3|$4|$5|$6|${7:-0}" >>"$results"; }

measure_service() {  # label "ops" games serve-options...
  local label="$1" ops="$2" game="$3"; shift 3
  local port
  port="$("$load" free-port)"
  # ZS_BENCH_THREADS: --threads for every service run (default: serve's own choice).
  "$server" serve "$@" --port "$port" --keys-file "$keys" ${ZS_BENCH_THREADS:+--threads "$ZS_BENCH_THREADS"} --quiet \
    >"$work/serve.log" 2>&1 &
  local pid=$!
  pids+=($pid)
  "$load" wait-ready --url "http://127.0.0.1:$port"
  for op in $ops; do
    for c in "${connections[@]}"; do
      local line
      # A run with failed requests still reports; the errors column shows them.
      line="$("$load" run --url "http://127.0.0.1:$port" --keys-file "$keys" --game "$game" --users "$users" \
        --op "$op" --connections "$c" --seconds "$seconds" --warmup 1 2>>"$work/load-errors.log" || true)"
      echo "  $label $line" >&2
      # op=rank connections=1 requests=N errors=0 rps=R p50_us=A p99_us=B
      local rps p50 p99 errors
      errors="$(sed -E 's/.*errors=([0-9]+).*/\1/' <<<"$line")"
      rps="$(sed -E 's/.*rps=([0-9.]+).*/\1/' <<<"$line")"
      p50="$(sed -E 's/.*p50_us=([0-9.]+).*/\1/' <<<"$line")"
      p99="$(sed -E 's/.*p99_us=([0-9.]+).*/\1/' <<<"$line")"
      row "$label" "$op" "$c" "$rps" "$p50" "$p99" "$errors"
    done
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

echo "Filling SQLite with $users users..." >&2
"$load" fill --sqlite "$work/lb.sqlite" --game "${games[0]}" --users "$users" >&2
measure_service "service + SQLite, 1 game" "rank save" "${games[0]}" --sqlite "$work/lb.sqlite"

echo "Filling Redis with 3 x $users users..." >&2
"$load" fill --redis "$redis_url" --game "$three_games" --users "$users" >&2
measure_service "service + Redis, 3 games" "rank save" "$three_games" --redis "$redis_url"
measure_service "service + Redis --redis-wait 1" "save" "$three_games" --redis "$redis_url" --redis-wait 1

echo "Filling the cluster with 3 x $users users..." >&2
"$load" fill --redis-cluster "$cluster_nodes" --game "$three_games" --users "$users" >&2
measure_service "service + Redis Cluster, 3 games" "rank save" "$three_games" --redis-cluster "$cluster_nodes"
measure_service "service + Redis Cluster --redis-wait 1" "save" "$three_games" --redis-cluster "$cluster_nodes" --redis-wait 1

# Raw Redis on a sorted set of the same size; members are redis-benchmark's random names.
echo "redis-benchmark..." >&2
raw() {  # label port what c n command...
  local label="$1" port="$2" what="$3" c="$4" n="$5"; shift 5
  local csv
  csv="$(redis-benchmark -p "$port" -r "$users" -c "$c" -n "$n" --csv "$@" | tail -1)"
  # "name","rps","avg_latency_ms","min_latency_ms","p50_latency_ms","p95_latency_ms","p99_latency_ms","max_latency_ms"
  IFS=, read -r _ rps _ _ p50 _ p99 _ <<<"$(tr -d '"' <<<"$csv")"
  row "$label" "$what" "$c" "$rps" "$(awk "BEGIN{print $p50*1000}")" "$(awk "BEGIN{print $p99*1000}")"
}
bench_node() {  # label port
  redis-benchmark -p "$2" -r "$users" -n $((users * 3)) -P 100 -q ZADD 'bench:{raw}' __rand_int__ __rand_int__ >/dev/null
  for c in "${connections[@]}"; do
    raw "$1" "$2" "ZREVRANK" "$c" $((seconds * 100000)) ZREVRANK 'bench:{raw}' __rand_int__
    raw "$1" "$2" "ZADD GT" "$c" $((seconds * 100000)) ZADD 'bench:{raw}' GT __rand_int__ __rand_int__
  done
}
bench_node "redis-benchmark, the Redis" "$redis_port"
# The master that owns bench:{raw}'s slot: the only node that takes a write to it.
raw_master="${cluster_ports[0]}"
for p in "${cluster_ports[@]}"; do
  if redis-cli -p "$p" set 'bench:{raw}:probe' 1 2>&1 | grep -q '^OK'; then raw_master="$p"; break; fi
done
bench_node "redis-benchmark, a cluster master" "$raw_master"

# Memory of the service holding 10,000 idle connections.
idle_port="$("$load" free-port)"
"$server" serve --sqlite "$work/lb.sqlite" --port "$idle_port" --keys-file "$keys" --quiet \
  --max-connections-per-client 20000 --idle-timeout 600 >"$work/idle-serve.log" 2>&1 &
idle_pid=$!
pids+=($idle_pid)
"$load" wait-ready --url "http://127.0.0.1:$idle_port"
rss() { awk '/VmRSS/ {print $2}' "/proc/$idle_pid/status"; }
rss_before="$(rss)"
"$load" idle --url "http://127.0.0.1:$idle_port" --connections 10000 --seconds 20 >"$work/idle.log" 2>&1 &
idle_load=$!
pids+=($idle_load)
for _ in $(seq 200); do grep -q holding "$work/idle.log" && break; sleep 0.1; done
sleep 1
rss_held="$(rss)"
held="$(sed -E 's/holding ([0-9]+)/\1/' "$work/idle.log")"

echo
echo "Leaderboard at $users users per game, $(nproc) cores, ${seconds} s per run"
echo
echo "| what | operation | connections | requests/s | p50 (µs) | p99 (µs) | failed |"
echo "|---|---|---|---|---|---|---|"
while IFS='|' read -r a b c d e f g; do
  printf '| %s | %s | %s | %.0f | %.0f | %.0f | %s |\n' "$a" "$b" "$c" "$d" "$e" "$f" "$g"
done <"$results"
echo
echo "Beside raw Redis at the same connections (rank: ZREVRANK, save: ZADD GT; the cluster also"
echo "against the three masters' raw sum, and as a multiple of the service on one Redis)"
echo
echo "| what | operation | connections | requests/s | raw Redis | ratio | three masters' sum | ratio | x one Redis |"
echo "|---|---|---|---|---|---|---|---|---|"
awk -F'|' '
  $1 == "redis-benchmark, the Redis" { raw[($2 == "ZREVRANK" ? "rank" : "save") "|" $3] = $4; next }
  $1 == "redis-benchmark, a cluster master" { node[($2 == "ZREVRANK" ? "rank" : "save") "|" $3] = $4; next }
  { n++; label[n] = $1; op[n] = $2; c[n] = $3; rps[n] = $4
    if ($1 ~ /^service \+ Redis[ ,]/) one[$1 "|" $2 "|" $3] = $4 }
  END {
    for (i = 1; i <= n; i++) {
      k = op[i] "|" c[i]
      r = raw[k] + 0; s = 3 * node[k]
      cl = (label[i] ~ /Cluster/)
      single = label[i]; sub(/ Cluster/, "", single)  # the same run on one Redis
      single = single "|" k
      printf "| %s | %s | %s | %.0f | %.0f | %s | %s | %s | %s |\n", label[i], op[i], c[i], rps[i], r,
        (r > 0 ? sprintf("%.2f", rps[i] / r) : "-"),
        (cl && s > 0 ? sprintf("%.0f", s) : ""), (cl && s > 0 ? sprintf("%.2f", rps[i] / s) : ""),
        (cl && one[single] > 0 ? sprintf("%.2f", rps[i] / one[single]) : "")
    }
  }' "$results"
echo
echo "Service memory: ${rss_before} kB at rest, ${rss_held} kB holding ${held} idle connections" \
  "($(( (rss_held - rss_before) * 1024 / (held > 0 ? held : 1) )) bytes each)"
if [ -s "$work/load-errors.log" ]; then
  echo
  echo "First failures:"
  head -20 "$work/load-errors.log"
fi

# ---- Verified solves: the replay's cost beside a plain save ----------------------------
# In-process (bench/bench_verify.cpp): a 1,000-move record replayed on one core, and the
# whole submission (ticket, replay, three scores through the ticket's nonce) beside one
# plain save, on SQLite, the Redis above and the cluster above. Built in a Release folder
# of its own, since the one above leaves the benchmarks out.
verify_bench() {
  local vbuild="${ZS_VERIFY_BUILD_DIR:-$root/build/bench-verify}" vbin
  if [ ! -f "$vbuild/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$vbuild" -DCMAKE_BUILD_TYPE=Release -DZS_BUILD_TESTS=OFF -DZS_BUILD_BENCH=ON >/dev/null
  fi
  cmake --build "$vbuild" --target bench_verify -j"${ZS_JOBS:-2}" >/dev/null
  vbin="$vbuild/bench/bench_verify"
  echo
  echo "Verified solves (one core each; items/s)"
  echo
  echo "| store | benchmark | time per item, real (µs) | items/s |"
  echo "|---|---|---|---|"
  local store env_var
  for store in SQLite Redis Cluster; do
    case "$store" in
      SQLite) env_var="" ;;
      Redis) env_var="ZS_BENCH_REDIS_PORT=$redis_port" ;;
      Cluster) env_var="ZS_BENCH_CLUSTER_PORT=${cluster_ports[0]}" ;;
    esac
    filter='VerifiedSolve|PlainSave'
    [ "$store" = SQLite ] && filter='ReplayOnly|VerifiedSolve|PlainSave'
    env $env_var "$vbin" --benchmark_filter="$filter" --benchmark_min_time=1 --benchmark_format=csv 2>/dev/null |
      awk -F, -v store="$store" 'NR > 1 && $1 != "" {
        gsub(/"/, "", $1); printf "| %s | %s | %.0f | %.0f |\n", store, $1, $3, $7 }'
  done
}
# ZS_BENCH_VERIFY=0 leaves it out (it builds a folder of its own the first time).
[ "${ZS_BENCH_VERIFY:-1}" = 0 ] || verify_bench
# ---- end of verified solves ------------------------------------------------------------
