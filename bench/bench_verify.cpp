// What checking a solve costs the leaderboard service, beside what a plain save costs.
//   ReplayOnly: a record replayed on the game's own sphere (scramble from the seed, every
//     move, the solved test), one thread: verifications per second per core.
//   VerifiedSolve: the whole submission (ticket check, replay, three scores written through
//     the ticket's nonce) against PlainSave, one score written as a direct save did.
// The store is SQLite in a temporary folder, or set ZS_BENCH_REDIS_PORT (one Redis) or
// ZS_BENCH_CLUSTER_PORT (any node of a Redis Cluster) on 127.0.0.1.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdlib.h>
#include <string>
#include <vector>

#include "content/ReplaySpheres.h"
#include "content/StandaloneSphere.h"
#include "core/LeaderboardContract.h"
#include "core/SolveCheck.h"
#include "core/Sphere.h"
#include "platform/services/LeaderboardKeys.h"
#include "platform/services/LeaderboardSignature.h"
#include "server/RedisScoreStore.h"
#include "server/SolveDesk.h"
#include "server/SphereGames.h"
#include "server/SqliteScoreStore.h"

namespace {

// A solve of `moves` moves from `seed`: back-and-forth pairs first, then the scramble undone.
SolveRecord solveOf(Sphere& sphere, uint64_t seed, int moves, const std::string& ticket) {
    sphere.Reset();
    sphere.UseScrambleSeed(seed, SolveCheck::ScrambleTurns);
    sphere.FinishScramble();
    SolveRecord r;
    r.Ticket = ticket;
    const int32_t ring = sphere.SegmentGroups.front()->ID;
    const int needed = static_cast<int>(sphere.ScrambleLog.size());
    float t = 0.0f;
    for (int i = 0; i + 1 < moves - needed; i += 2) {
        r.Moves.push_back({ring, 1, t += 0.2f, false});
        r.Moves.push_back({ring, -1, t += 0.2f, false});
    }
    if ((moves - needed) % 2 == 1) r.Moves.push_back({ring, 0, t += 0.2f, false});
    for (auto it = sphere.ScrambleLog.rbegin(); it != sphere.ScrambleLog.rend(); ++it)
        r.Moves.push_back({it->Ring, it->QuarterTurns == 2 ? 2 : -it->QuarterTurns, t += 0.2f, false});
    return r;
}

std::shared_ptr<leaderboard::ScoreStore> benchStore() {
    if (const char* p = std::getenv("ZS_BENCH_REDIS_PORT")) {
        leaderboard::RedisAddress a;
        a.Port = std::atoi(p);
        a.KeyPrefix = "bench-verify";
        return std::make_shared<leaderboard::RedisScoreStore>(a);
    }
    if (const char* p = std::getenv("ZS_BENCH_CLUSTER_PORT")) {
        leaderboard::RedisAddress a;
        a.Port = std::atoi(p);
        return leaderboard::RedisScoreStore::Cluster({a});
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "zs-bench-verify-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const std::string dir = mkdtemp(buf.data()) ? std::string(buf.data()) : std::string(".");
    return std::make_shared<leaderboard::SqliteScoreStore>(dir + "/scores.sqlite");
}

// state.range(0): the level; state.range(1): moves in the record.
void ReplayOnly(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int moves = static_cast<int>(state.range(1));
    content::StandaloneSphere own(Levels::TypeAt(level));
    Sphere& sphere = own.sphere();
    sphere.Silent = true;
    const SolveRecord record = solveOf(sphere, 0x5eed, moves, "");
    SolveCheck::Claim claim{0x5eed, &record, record.Moves.back().Time, moves};
    for (auto _ : state) {
        if (SolveCheck::Check(sphere, claim) != SolveCheck::Verdict::Accepted) state.SkipWithError("the record did not verify");
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["verifications/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ReplayOnly)->Args({0, 1000})->Args({1, 1000})->Args({2, 1000})->Args({2, 100})->Unit(benchmark::kMicrosecond);

struct Desk {
    std::shared_ptr<leaderboard::ScoreStore> store = benchStore();
    std::string key = engine::LeaderboardKeys::Generate().SecretKey;
    std::unique_ptr<leaderboard::SolveDesk> desk;
    Desk() {
        leaderboard::SphereGames::SetUp(*store);
        leaderboard::SolveDeskOptions o;
        o.TicketKey = key;
        o.Verifier = std::make_shared<leaderboard::SolveVerifier>(content::ReplaySpheres(), 1);
        desk = std::make_unique<leaderboard::SolveDesk>(o, store);
    }
};

// state.range(0): moves in the record (eight-colour sphere).
void VerifiedSolve(benchmark::State& state) {
    const int moves = static_cast<int>(state.range(0));
    Desk d;
    content::StandaloneSphere own(LevelType::EightColors);
    own.sphere().Silent = true;
    const std::int64_t now = engine::LeaderboardSignature::UnixSecondsNow();
    // Each submission needs a ticket of its own; they are made before the clock runs.
    std::vector<std::string> bodies;
    auto refill = [&] {
        bodies.clear();
        for (int i = 0; i < 300; ++i) {
            const leaderboard::SolveTicket t = leaderboard::SolveTickets(d.key).Issue(2, now - 3600);
            const SolveRecord r = solveOf(own.sphere(), t.Seed, moves, t.Text);
            bodies.push_back(nlohmann::json{{"user", "bench" + std::to_string(t.Seed % 100000)}, {"ticket", t.Text},
                                            {"time", r.Moves.back().Time}, {"moves", moves}, {"pro", true},
                                            {"record", r.ToJson()}}
                                 .dump());
        }
    };
    refill();
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == bodies.size()) {
            state.PauseTiming();
            refill();
            next = 0;
            state.ResumeTiming();
        }
        auto outcome = d.desk->Submit(bodies[next++], now);
        if (outcome.Refused) state.SkipWithError(outcome.Refused->Code);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(VerifiedSolve)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void PlainSave(benchmark::State& state) {
    Desk d;
    const std::string game = LeaderboardContract::Games[2].Time;
    long long i = 0;
    for (auto _ : state) {
        double best = 0.0;
        d.store->SaveScore({engine::LeaderboardSignature::NewNonce(), std::chrono::minutes(3)}, game,
                           "plain" + std::to_string(i++ % 100000), LeaderboardContract::TimeScore(100.0f), best);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PlainSave)->Unit(benchmark::kMicrosecond);

} // namespace
