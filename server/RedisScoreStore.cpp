#include "server/RedisScoreStore.h"

#include "server/RedisClusterRouter.h"
#include "server/RedisNodePool.h"

#include <openssl/sha.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace leaderboard {
namespace {

// However short the read time-out, a request is sent at most this often.
constexpr int MaxAttempts = 16;

// Replies: {0} no such game, {1} nonce already used, {2, ...} done, {3} out of bounds.
// Nonces are fields of one hash per second of the requests' signed time, not a key each:
// millions of keys with their own expiry cost Redis more than the rest of a rank. A
// nonce's field holds the request's attempt token (the last argument), so a request sent
// again after a time-out, whose first sending may have run, is not taken for a replay.
const char* const SaveScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return {0} end
local bounds = redis.call('HMGET', KEYS[4], 'min', 'max')
local score = tonumber(ARGV[1])
if (bounds[1] and score < tonumber(bounds[1])) or (bounds[2] and score > tonumber(bounds[2])) then return {3} end
if redis.call('HSETNX', KEYS[3], ARGV[3], ARGV[5]) == 1 then redis.call('PEXPIRE', KEYS[3], ARGV[4])
elseif redis.call('HGET', KEYS[3], ARGV[3]) ~= ARGV[5] then return {1} end
redis.call('ZADD', KEYS[2], 'GT', ARGV[1], ARGV[2])
return {2, redis.call('ZSCORE', KEYS[2], ARGV[2])}
)lua";

const char* const RankScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return {0} end
if redis.call('HSETNX', KEYS[3], ARGV[2], ARGV[4]) == 1 then redis.call('PEXPIRE', KEYS[3], ARGV[3])
elseif redis.call('HGET', KEYS[3], ARGV[2]) ~= ARGV[4] then return {1} end
local score = redis.call('ZSCORE', KEYS[2], ARGV[1])
if not score then return {2} end
return {2, score, redis.call('ZCOUNT', KEYS[2], '(' .. score, '+inf')}
)lua";

const char* const TopScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return {0} end
if redis.call('HSETNX', KEYS[3], ARGV[2], ARGV[4]) == 1 then redis.call('PEXPIRE', KEYS[3], ARGV[3])
elseif redis.call('HGET', KEYS[3], ARGV[2]) ~= ARGV[4] then return {1} end
return {2, redis.call('ZREVRANGE', KEYS[2], 0, tonumber(ARGV[1]) - 1, 'WITHSCORES')}
)lua";

struct Script {
    const char* body;
    std::string sha;
};

Script makeScript(const char* body) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(body), std::strlen(body), digest);
    static constexpr char digits[] = "0123456789abcdef";
    Script script{body, {}};
    for (unsigned char b : digest) {
        script.sha.push_back(digits[b >> 4]);
        script.sha.push_back(digits[b & 0x0f]);
    }
    return script;
}

const Script& saveScript() {
    static const Script script = makeScript(SaveScript);
    return script;
}

const Script& rankScript() {
    static const Script script = makeScript(RankScript);
    return script;
}

const Script& topScript() {
    static const Script script = makeScript(TopScript);
    return script;
}

std::string formatScore(double score) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, score);
    return std::string(buffer, result.ptr);
}

double parseScore(const redisReply* reply) {
    if (!reply || reply->type != REDIS_REPLY_STRING) {
        throw StoreUnavailable("Redis answered a score in an unexpected form");
    }
    double value = 0.0;
    auto result = std::from_chars(reply->str, reply->str + reply->len, value);
    if (result.ec != std::errc()) throw StoreUnavailable("Redis answered a score that is not a number");
    return value;
}

void refuseOnError(const RedisReply& reply) {
    if (reply->type == REDIS_REPLY_ERROR) {
        throw StoreUnavailable("Redis refused: " + std::string(reply->str, reply->len));
    }
}

// Unique per request across the service's processes: they share the nonce keys.
std::string attemptToken() {
    static const std::string process = [] {
        std::random_device random;
        char text[17];
        std::snprintf(text, sizeof text, "%08x%08x", random(), random());
        return std::string(text);
    }();
    static std::atomic<unsigned long long> next{0};
    return process + ":" + std::to_string(next.fetch_add(1, std::memory_order_relaxed));
}

// Runs a script by its digest, sending the body only when the node has not seen it yet.
// A time-out sends it again, until the address's request deadline.
RedisResult evalScript(RedisRouter& router, const RedisAddress& patience, const Script& script,
                       const std::vector<std::string>& keys, std::vector<std::string> args, int waitReplicas = 0) {
    args.push_back(attemptToken());
    RedisRequest request;
    request.Command = {"EVALSHA", script.sha, std::to_string(keys.size())};
    request.Command.insert(request.Command.end(), keys.begin(), keys.end());
    request.Command.insert(request.Command.end(), args.begin(), args.end());
    request.NoScriptFallback = request.Command;
    request.NoScriptFallback[0] = "EVAL";
    request.NoScriptFallback[1] = script.body;
    request.WaitReplicas = waitReplicas;
    const auto deadline = std::chrono::steady_clock::now() + patience.RequestDeadline;
    RedisResult result;
    for (int attempt = 1;; ++attempt) {
        try {
            result = router.Run(keys.front(), request);
            break;
        } catch (const RedisTimedOut&) {
            if (attempt >= MaxAttempts || std::chrono::steady_clock::now() >= deadline) throw;
        }
    }
    refuseOnError(result.Reply);
    const RedisReply& reply = result.Reply;
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements < 1 || reply->element[0]->type != REDIS_REPLY_INTEGER) {
        throw StoreUnavailable("Redis answered a script in an unexpected form");
    }
    return result;
}

StoreStatus statusOf(const RedisReply& reply) {
    switch (reply->element[0]->integer) {
    case 0: return StoreStatus::UnknownGame;
    case 1: return StoreStatus::Replayed;
    case 3: return StoreStatus::OutOfBounds;
    default: return StoreStatus::Ok;
    }
}

// A ZREVRANGE ... WITHSCORES list, best first; a tie with the previous entry shares its rank.
std::vector<RankedScore> rankedList(const redisReply* list) {
    if (!list || list->type != REDIS_REPLY_ARRAY) throw StoreUnavailable("Redis answered a top list in an unexpected form");
    std::vector<RankedScore> top;
    for (std::size_t i = 0; i + 1 < list->elements; i += 2) {
        const redisReply* member = list->element[i];
        if (member->type != REDIS_REPLY_STRING) throw StoreUnavailable("Redis answered a top list in an unexpected form");
        RankedScore entry{std::string(member->str, member->len), parseScore(list->element[i + 1]),
                          static_cast<long long>(top.size()) + 1};
        if (!top.empty() && top.back().Score == entry.Score) entry.Rank = top.back().Rank;
        top.push_back(std::move(entry));
    }
    return top;
}

} // namespace

RedisScoreStore::RedisScoreStore(RedisAddress address, int waitReplicas)
    : prefix_(address.KeyPrefix), patience_(address), waitReplicas_(waitReplicas) {
    auto pool = std::make_unique<RedisNodePool>(address);
    pool->Release(pool->Acquire());  // is it there?
    router_ = std::move(pool);
}

RedisScoreStore::RedisScoreStore(RedisAddress patience, std::unique_ptr<RedisRouter> router, int waitReplicas)
    : prefix_(patience.KeyPrefix), patience_(std::move(patience)), router_(std::move(router)), waitReplicas_(waitReplicas) {}

std::shared_ptr<RedisScoreStore> RedisScoreStore::Cluster(std::vector<RedisAddress> seeds, int waitReplicas) {
    RedisAddress patience = seeds.empty() ? RedisAddress{} : seeds.front();
    auto router = std::make_unique<RedisClusterRouter>(std::move(seeds));
    return std::shared_ptr<RedisScoreStore>(new RedisScoreStore(patience, std::move(router), waitReplicas));
}

RedisScoreStore::~RedisScoreStore() = default;

std::string RedisScoreStore::GameKey(const std::string& game) const { return prefix_ + ":{" + game + "}:game"; }
std::string RedisScoreStore::ScoresKey(const std::string& game) const { return prefix_ + ":{" + game + "}:scores"; }
std::string RedisScoreStore::BoundsKey(const std::string& game) const { return prefix_ + ":{" + game + "}:bounds"; }
std::string RedisScoreStore::NonceKey(const std::string& game, std::int64_t timestamp) const {
    return prefix_ + ":{" + game + "}:nonces:" + std::to_string(timestamp);
}
std::string RedisScoreStore::GamesKey() const { return prefix_ + ":games"; }

RedisReply RedisScoreStore::operatorCommand(const std::string& key, const RedisCommand& command) {
    RedisReply reply = router_->Run(key, RedisRequest{command, {}, 0}).Reply;
    refuseOnError(reply);
    return reply;
}

void RedisScoreStore::requireGame(const std::string& game) {
    if (!HasGame(game)) throw std::invalid_argument("There is no game named \"" + game + "\"");
}

bool RedisScoreStore::CreateGame(const std::string& game) {
    RedisReply set = operatorCommand(GameKey(game), {"SET", GameKey(game), "1", "NX"});
    operatorCommand(GamesKey(), {"SADD", GamesKey(), game});
    return set->type == REDIS_REPLY_STATUS;
}

bool RedisScoreStore::HasGame(const std::string& game) {
    RedisReply reply = operatorCommand(GameKey(game), {"EXISTS", GameKey(game)});
    return reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
}

std::vector<std::string> RedisScoreStore::Games() {
    RedisReply reply = operatorCommand(GamesKey(), {"SMEMBERS", GamesKey()});
    std::vector<std::string> names;
    if (reply->type == REDIS_REPLY_ARRAY) {
        for (std::size_t i = 0; i < reply->elements; ++i) {
            names.emplace_back(reply->element[i]->str, reply->element[i]->len);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

void RedisScoreStore::PutScore(const std::string& game, const std::string& user, double score) {
    requireGame(game);
    operatorCommand(ScoresKey(game), {"ZADD", ScoresKey(game), formatScore(score), user});
}

void RedisScoreStore::SaveScores(const std::string& game,
                                 const std::vector<std::pair<std::string, double>>& scores) {
    requireGame(game);
    const std::string key = ScoresKey(game);
    constexpr std::size_t Batch = 1000;
    for (std::size_t start = 0; start < scores.size(); start += Batch) {
        const std::size_t end = std::min(scores.size(), start + Batch);
        std::vector<RedisCommand> commands;
        for (std::size_t i = start; i < end; ++i) {
            commands.push_back({"ZADD", key, "GT", formatScore(scores[i].second), scores[i].first});
        }
        for (const RedisReply& reply : router_->RunAll(key, commands)) refuseOnError(reply);
    }
}

void RedisScoreStore::SetScoreBounds(const std::string& game, const ScoreBounds& bounds) {
    requireGame(game);
    operatorCommand(BoundsKey(game), {"HSET", BoundsKey(game), "min", formatScore(bounds.Min), "max", formatScore(bounds.Max)});
}

bool RedisScoreStore::RemoveScore(const std::string& game, const std::string& user) {
    requireGame(game);
    RedisReply reply = operatorCommand(ScoresKey(game), {"ZREM", ScoresKey(game), user});
    return reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
}

std::vector<RankedScore> RedisScoreStore::ListTop(const std::string& game, int count) {
    requireGame(game);
    RedisReply reply = operatorCommand(ScoresKey(game), {"ZREVRANGE", ScoresKey(game), "0", std::to_string(count - 1), "WITHSCORES"});
    return rankedList(reply.get());
}

StoreStatus RedisScoreStore::SaveScore(const RequestNonce& nonce, const std::string& game,
                                       const std::string& user, double score, double& best) {
    RedisResult result = evalScript(*router_, patience_, saveScript(),
                                    {GameKey(game), ScoresKey(game), NonceKey(game, nonce.Timestamp), BoundsKey(game)},
                                    {formatScore(score), user, nonce.Value, std::to_string(nonce.KeepFor.count())}, waitReplicas_);
    const RedisReply& reply = result.Reply;
    StoreStatus status = statusOf(reply);
    if (status != StoreStatus::Ok) return status;
    if (reply->elements < 2) throw StoreUnavailable("Redis answered a save in an unexpected form");
    if (result.Replicas < waitReplicas_) {
        throw StoreUnavailable("only " + std::to_string(result.Replicas) + " of " + std::to_string(waitReplicas_) +
                               " replicas confirmed a save in time");
    }
    best = parseScore(reply->element[1]);
    return status;
}

StoreStatus RedisScoreStore::GetRank(const RequestNonce& nonce, const std::string& game,
                                     const std::string& user, std::optional<RankedScore>& found) {
    RedisResult result = evalScript(*router_, patience_, rankScript(), {GameKey(game), ScoresKey(game), NonceKey(game, nonce.Timestamp)},
                                    {user, nonce.Value, std::to_string(nonce.KeepFor.count())});
    const RedisReply& reply = result.Reply;
    StoreStatus status = statusOf(reply);
    found.reset();
    if (status != StoreStatus::Ok || reply->elements < 3) return status;
    // Counted as strictly higher scores; ZREVRANK would order equal scores by name.
    if (reply->element[2]->type != REDIS_REPLY_INTEGER) {
        throw StoreUnavailable("Redis answered a rank in an unexpected form");
    }
    found = RankedScore{user, parseScore(reply->element[1]), reply->element[2]->integer + 1};
    return status;
}

StoreStatus RedisScoreStore::GetTop(const RequestNonce& nonce, const std::string& game, int count,
                                    std::vector<RankedScore>& top) {
    RedisResult result = evalScript(*router_, patience_, topScript(), {GameKey(game), ScoresKey(game), NonceKey(game, nonce.Timestamp)},
                                    {std::to_string(count), nonce.Value, std::to_string(nonce.KeepFor.count())});
    top.clear();
    StoreStatus status = statusOf(result.Reply);
    if (status != StoreStatus::Ok) return status;
    if (result.Reply->elements < 2) throw StoreUnavailable("Redis answered a top list in an unexpected form");
    top = rankedList(result.Reply->element[1]);
    return StoreStatus::Ok;
}

} // namespace leaderboard
