#include "server/RedisScoreStore.h"

#include "server/EventLoop.h"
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
#include <map>
#include <stdexcept>
#include <tuple>

namespace leaderboard {
namespace {

// However short the read time-out, a request is sent at most this often.
constexpr int MaxAttempts = 16;
// Redirections one request follows in a row on its event loop before it counts as
// unserved: a slot moves once, so more than a few means nodes that disagree.
constexpr int MaxHops = 16;
// Waits for a cluster that is not ready (TRYAGAIN, CLUSTERDOWN) back off to this.
constexpr std::chrono::milliseconds LongestPause{200};

// Replies: {0} no such game, {1} nonce already used, {2, ...} done, {3} out of bounds.
// Nonces are fields of one hash per second of the requests' signed time, not a key each:
// millions of keys with their own expiry cost Redis more than the rest of a rank. A
// nonce's field holds the request's attempt token (the last argument), so a request sent
// again after a time-out, whose first sending may have run, is not taken for a replay.
// A save that raised (or made) the score keeps the score it gave, so only one that did not
// asks Redis for the kept one.
const char* const SaveScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return {0} end
local bounds = redis.call('HMGET', KEYS[4], 'min', 'max')
local score = tonumber(ARGV[1])
if (bounds[1] and score < tonumber(bounds[1])) or (bounds[2] and score > tonumber(bounds[2])) then return {3} end
if redis.call('HSETNX', KEYS[3], ARGV[3], ARGV[5]) == 1 then redis.call('PEXPIRE', KEYS[3], ARGV[4])
elseif redis.call('HGET', KEYS[3], ARGV[3]) ~= ARGV[5] then return {1} end
if redis.call('ZADD', KEYS[2], 'GT', 'CH', ARGV[1], ARGV[2]) == 1 then return {2, ARGV[1]} end
return {2, redis.call('ZSCORE', KEYS[2], ARGV[2])}
)lua";

// A rank reads the score first: scores exist only in games that do, so only a user without
// one needs the game looked up.
const char* const RankScript = R"lua(
local score = redis.call('ZSCORE', KEYS[2], ARGV[1])
if not score and redis.call('EXISTS', KEYS[1]) == 0 then return {0} end
if redis.call('HSETNX', KEYS[3], ARGV[2], ARGV[4]) == 1 then redis.call('PEXPIRE', KEYS[3], ARGV[3])
elseif redis.call('HGET', KEYS[3], ARGV[2]) ~= ARGV[4] then return {1} end
if not score then return {2} end
return {2, score, redis.call('ZCOUNT', KEYS[2], '(' .. score, '+inf')}
)lua";

// Without a nonce a read writes nothing, so it runs read-only (EVALSHA_RO) and is not
// replicated.
const char* const RankReadScript = R"lua(
local score = redis.call('ZSCORE', KEYS[2], ARGV[1])
if not score then
  if redis.call('EXISTS', KEYS[1]) == 0 then return {0} end
  return {2}
end
return {2, score, redis.call('ZCOUNT', KEYS[2], '(' .. score, '+inf')}
)lua";

const char* const TopReadScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return {0} end
return {2, redis.call('ZREVRANGE', KEYS[2], 0, tonumber(ARGV[1]) - 1, 'WITHSCORES')}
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

// Hashed once, on first use.
struct Scripts {
    Script save, rank, top, rankRead, topRead;
};

const Scripts& scripts() {
    static const Scripts all{makeScript(SaveScript), makeScript(RankScript), makeScript(TopScript),
                             makeScript(RankReadScript), makeScript(TopReadScript)};
    return all;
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

// A script by its digest, with its body to send instead when the node has not seen it yet;
// read-only scripts go as EVALSHA_RO.
RedisRequest evalRequest(const Script& script, bool readOnly, const std::vector<std::string>& keys,
                         const std::vector<std::string>& args) {
    RedisRequest request;
    request.Command = {readOnly ? "EVALSHA_RO" : "EVALSHA", script.sha, std::to_string(keys.size())};
    request.Command.insert(request.Command.end(), keys.begin(), keys.end());
    request.Command.insert(request.Command.end(), args.begin(), args.end());
    request.NoScriptFallback = request.Command;
    request.NoScriptFallback[0] = readOnly ? "EVAL_RO" : "EVAL";
    request.NoScriptFallback[1] = script.body;
    return request;
}

RedisRequest scriptRequest(const Script& script, const std::vector<std::string>& keys, std::vector<std::string> args,
                           int waitReplicas) {
    args.push_back(attemptToken());
    RedisRequest request = evalRequest(script, false, keys, args);
    request.WaitReplicas = waitReplicas;
    return request;
}

// A script that writes nothing: no attempt token (a repeat is harmless).
RedisRequest readScriptRequest(const Script& script, const std::vector<std::string>& keys,
                               const std::vector<std::string>& args) {
    return evalRequest(script, true, keys, args);
}

// A time-out sends the request again, until `deadline`.
RedisResult runUntil(RedisRouter& router, const std::string& key, const RedisRequest& request,
                     std::chrono::steady_clock::time_point deadline, int attempt = 1) {
    for (;; ++attempt) {
        try {
            return router.Run(key, request);
        } catch (const RedisTimedOut&) {
            if (attempt >= MaxAttempts || std::chrono::steady_clock::now() >= deadline) throw;
        }
    }
}

void checkScriptReply(const RedisResult& result) {
    refuseOnError(result.Reply);
    const RedisReply& reply = result.Reply;
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements < 1 || reply->element[0]->type != REDIS_REPLY_INTEGER) {
        throw StoreUnavailable("Redis answered a script in an unexpected form");
    }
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

// What the scripts' replies say, as the request-side calls answer it.
void readSave(const RedisResult& result, int waitReplicas, StoreAnswer& answer) {
    const RedisReply& reply = result.Reply;
    answer.Status = statusOf(reply);
    if (answer.Status != StoreStatus::Ok) return;
    if (reply->elements < 2) throw StoreUnavailable("Redis answered a save in an unexpected form");
    if (result.Replicas < waitReplicas) {
        throw StoreUnavailable("only " + std::to_string(result.Replicas) + " of " + std::to_string(waitReplicas) +
                               " replicas confirmed a save in time");
    }
    answer.Best = parseScore(reply->element[1]);
}

void readRank(const RedisResult& result, const std::string& user, StoreAnswer& answer) {
    const RedisReply& reply = result.Reply;
    answer.Status = statusOf(reply);
    if (answer.Status != StoreStatus::Ok || reply->elements < 3) return;
    // Counted as strictly higher scores; ZREVRANK would order equal scores by name.
    if (reply->element[2]->type != REDIS_REPLY_INTEGER) {
        throw StoreUnavailable("Redis answered a rank in an unexpected form");
    }
    answer.Found = RankedScore{user, parseScore(reply->element[1]), reply->element[2]->integer + 1};
}

void readTop(const RedisResult& result, StoreAnswer& answer) {
    answer.Status = statusOf(result.Reply);
    if (answer.Status != StoreStatus::Ok) return;
    if (result.Reply->elements < 2) throw StoreUnavailable("Redis answered a top list in an unexpected form");
    answer.Top = rankedList(result.Reply->element[1]);
}

} // namespace

namespace {
std::atomic<std::uint64_t> nextStore{1};
} // namespace

RedisScoreStore::RedisScoreStore(RedisAddress address, int waitReplicas)
    : id_(nextStore++), prefix_(address.KeyPrefix), patience_(address), waitReplicas_(waitReplicas) {
    auto pool = std::make_unique<RedisNodePool>(address);
    pool->Release(pool->Acquire());  // is it there?
    router_ = std::move(pool);
}

RedisScoreStore::RedisScoreStore(RedisAddress patience, std::unique_ptr<RedisRouter> router, int waitReplicas)
    : id_(nextStore++), prefix_(patience.KeyPrefix), patience_(std::move(patience)), router_(std::move(router)), waitReplicas_(waitReplicas) {}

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

// One request-side call waiting on the calling thread's event loop.
struct RedisScoreStore::Later {
    std::string key;
    RedisRequest request;
    std::chrono::steady_clock::time_point deadline;
    int attempt = 1;
    std::function<void(const RedisResult&, StoreAnswer&)> read;
    StoreDone done;
    // Where the last redirection sent it (else where the router's map says), and whether
    // ASKING goes first there.
    std::optional<RedisAddress> to;
    bool asking = false;
    int hops = 0;   // MOVED and ASK followed
    int pauses = 0; // waits for the cluster
};

RedisResult RedisScoreStore::runScript(const std::string& key, const RedisRequest& request) {
    RedisResult result = runUntil(*router_, key, request, std::chrono::steady_clock::now() + patience_.RequestDeadline);
    checkScriptReply(result);
    return result;
}

void RedisScoreStore::later(std::vector<std::string> keys, RedisRequest request,
                            std::function<void(const RedisResult&, StoreAnswer&)> read, StoreDone done) {
    auto call = std::make_shared<Later>();
    call->key = keys.front();
    call->request = std::move(request);
    call->deadline = std::chrono::steady_clock::now() + patience_.RequestDeadline;
    call->read = std::move(read);
    call->done = std::move(done);
    if (!EventLoop::Current()) {
        StoreAnswer answer;
        try {
            call->read(runScript(call->key, call->request), answer);
        } catch (...) {
            answer = StoreAnswer{};
            answer.Failure = std::current_exception();
        }
        return call->done(std::move(answer));
    }
    send(std::move(call));
}

namespace {

// Each event loop's own connections, two to each server per store (the second for saves
// that wait for replicas); they go with the loop (its sockets cannot outlive it) and are
// touched by the loop's thread only.
class LoopPipelines : public boost::asio::execution_context::service {
public:
    using key_type = LoopPipelines;
    static inline boost::asio::execution_context::id id;
    explicit LoopPipelines(boost::asio::execution_context& context) : service(context) {}

    std::map<std::tuple<std::uint64_t, std::string, int, int, bool>, std::shared_ptr<RedisPipeline>> pipelines;

private:
    void shutdown() override { pipelines.clear(); }
};

} // namespace

std::shared_ptr<RedisPipeline> RedisScoreStore::pipeline(const RedisAddress& address, bool confirmed) {
    boost::asio::io_context& loop = *EventLoop::Current();
    auto& found = boost::asio::use_service<LoopPipelines>(loop)
                      .pipelines[{id_, address.Host, address.Port, address.Database, confirmed}];
    if (!found) found = std::make_shared<RedisPipeline>(loop, address);
    return found;
}

void RedisScoreStore::send(std::shared_ptr<Later> call) {
    std::optional<RedisAddress> owner = call->to ? call->to : router_->Owner(call->key);
    if (!owner) return blocking(std::move(call));
    // A save that waits for its replicas goes on a connection of its own: WAIT holds up
    // everything behind it on a connection, and ranks must not wait for a replica.
    auto link = pipeline(*owner, call->request.WaitReplicas > 0);
    transmit(call, link, call->request.Command, false);
}

void RedisScoreStore::transmit(const std::shared_ptr<Later>& call, const std::shared_ptr<RedisPipeline>& link,
                               const RedisCommand& command, bool fallbackSent) {
    // ASKING counts for the next command on the connection only: both go in one write.
    if (call->asking) link->Send({"ASKING"}, [](RedisPipeline::Outcome) {});
    if (call->request.WaitReplicas <= 0) {
        link->Send(command, [this, call, link, fallbackSent](RedisPipeline::Outcome outcome) {
            answered(call, link, std::move(outcome), fallbackSent, 0);
        });
        return;
    }
    // One WAIT after the saves of a write confirms them all.
    const RedisCommand wait = {"WAIT", std::to_string(call->request.WaitReplicas),
                               std::to_string(RedisRouter::WaitTimeoutMs)};
    link->SendTrailed(command, wait,
                      [this, call, link, fallbackSent](RedisPipeline::Outcome outcome, const RedisPipeline::Outcome& acked) {
                          long long replicas = 0;
                          if (acked.Failed == RedisPipeline::Failure::None && acked.Reply->type == REDIS_REPLY_INTEGER) {
                              replicas = acked.Reply->integer;
                          }
                          answered(call, link, std::move(outcome), fallbackSent, replicas);
                      });
}

void RedisScoreStore::answered(const std::shared_ptr<Later>& call, const std::shared_ptr<RedisPipeline>& link,
                               RedisPipeline::Outcome outcome, bool fallbackSent, long long replicas) {
    using Failure = RedisPipeline::Failure;
    switch (outcome.Failed) {
    case Failure::TimedOut:
        // Sent again with the same attempt token, so a first sending that ran is no replay.
        if (call->attempt < MaxAttempts && std::chrono::steady_clock::now() < call->deadline) {
            ++call->attempt;
            return send(call);
        }
        return finish(call, std::make_exception_ptr(RedisTimedOut(outcome.Message)));
    case Failure::NotSent:
        // It cannot have run: the router tries again where it can.
        return blocking(call);
    case Failure::Lost:
        // It may have run, so it is not sent again.
        router_->Lost(call->key);
        return finish(call, std::make_exception_ptr(StoreUnavailable(outcome.Message)));
    case Failure::None: break;
    }
    const redisReply* reply = outcome.Reply.get();
    if (!fallbackSent && reply->type == REDIS_REPLY_ERROR && std::strncmp(reply->str, "NOSCRIPT", 8) == 0) {
        return transmit(call, link, call->request.NoScriptFallback, true);
    }
    if (RedisRouter::Redirects(reply)) return redirected(call, reply);
    RedisResult result;
    result.Reply = std::move(outcome.Reply);
    result.Replicas = replicas;
    finish(call, result);
}

void RedisScoreStore::redirected(const std::shared_ptr<Later>& call, const redisReply* reply) {
    const std::string said(reply->str, reply->len);
    const bool moved = RedisRouter::IsError(reply, "MOVED");
    const bool ask = RedisRouter::IsError(reply, "ASK");
    const bool notReady = RedisRouter::IsError(reply, "TRYAGAIN") || RedisRouter::IsError(reply, "CLUSTERDOWN");
    // A node that is loading or has turned replica needs the whole map learnt again, which
    // the router does on its blocking path.
    if (!moved && !ask && !notReady) return blocking(call);
    auto unserved = [&] {
        finish(call, std::make_exception_ptr(StoreUnavailable("The Redis Cluster did not serve the request: " + said)));
    };
    if (std::chrono::steady_clock::now() >= call->deadline) return unserved();
    followed_.fetch_add(1, std::memory_order_relaxed);
    if (moved || ask) {
        if (++call->hops > MaxHops) return unserved();
        const std::string node = RedisRouter::RedirectionTarget(reply);
        std::optional<RedisAddress> to = moved ? router_->Moved(call->key, node) : router_->AddressOf(node);
        if (!to) return blocking(call);
        call->to = std::move(to);
        call->asking = ask;
        return send(call);
    }
    // The slot is being moved or its master replaced: ask its owner again after a pause,
    // on a timer of the loop, so the loop's other connections go on meanwhile.
    call->to.reset();
    call->asking = false;
    // The hop bound is for redirections in a row: a slot half-moved answers ASK, then
    // TRYAGAIN, again and again until it is handed over, and only the deadline ends that.
    call->hops = 0;
    ++call->pauses;
    const auto pause = std::min<std::chrono::milliseconds>(std::chrono::milliseconds(20 * call->pauses), LongestPause);
    auto timer = std::make_shared<boost::asio::steady_timer>(*EventLoop::Current());
    timer->expires_after(std::min<std::chrono::steady_clock::duration>(pause, call->deadline - std::chrono::steady_clock::now()));
    timer->async_wait([this, call, timer](boost::system::error_code) { send(call); });
}

void RedisScoreStore::blocking(const std::shared_ptr<Later>& call) {
    try {
        RedisResult result = runUntil(*router_, call->key, call->request, call->deadline, call->attempt);
        finish(call, result);
    } catch (...) {
        finish(call, std::current_exception());
    }
}

void RedisScoreStore::finish(const std::shared_ptr<Later>& call, const RedisResult& result) {
    StoreAnswer answer;
    try {
        checkScriptReply(result);
        call->read(result, answer);
    } catch (...) {
        return finish(call, std::current_exception());
    }
    call->done(std::move(answer));
}

void RedisScoreStore::finish(const std::shared_ptr<Later>& call, std::exception_ptr failure) {
    StoreAnswer answer;
    answer.Failure = std::move(failure);
    call->done(std::move(answer));
}

StoreStatus RedisScoreStore::SaveScore(const RequestNonce& nonce, const std::string& game,
                                       const std::string& user, double score, double& best) {
    StoreAnswer answer;
    readSave(runScript(GameKey(game), saveRequest(nonce, game, user, score)), waitReplicas_, answer);
    if (answer.Status == StoreStatus::Ok) best = answer.Best;
    return answer.Status;
}

StoreStatus RedisScoreStore::GetRank(const RequestNonce& nonce, const std::string& game,
                                     const std::string& user, std::optional<RankedScore>& found) {
    StoreAnswer answer;
    readRank(runScript(GameKey(game), rankRequest(nonce, game, user)), user, answer);
    found = std::move(answer.Found);
    return answer.Status;
}

StoreStatus RedisScoreStore::GetTop(const RequestNonce& nonce, const std::string& game, int count,
                                    std::vector<RankedScore>& top) {
    StoreAnswer answer;
    readTop(runScript(GameKey(game), topRequest(nonce, game, count)), answer);
    top = std::move(answer.Top);
    return answer.Status;
}

void RedisScoreStore::SaveScoreLater(const RequestNonce& nonce, const std::string& game, const std::string& user,
                                     double score, StoreDone done) {
    later({GameKey(game)}, saveRequest(nonce, game, user, score),
          [waitReplicas = waitReplicas_](const RedisResult& result, StoreAnswer& answer) {
              readSave(result, waitReplicas, answer);
          },
          std::move(done));
}

void RedisScoreStore::GetRankLater(const RequestNonce& nonce, const std::string& game, const std::string& user,
                                   StoreDone done) {
    later({GameKey(game)}, rankRequest(nonce, game, user),
          [user](const RedisResult& result, StoreAnswer& answer) { readRank(result, user, answer); }, std::move(done));
}

void RedisScoreStore::GetTopLater(const RequestNonce& nonce, const std::string& game, int count, StoreDone done) {
    later({GameKey(game)}, topRequest(nonce, game, count),
          [](const RedisResult& result, StoreAnswer& answer) { readTop(result, answer); }, std::move(done));
}

RedisRequest RedisScoreStore::saveRequest(const RequestNonce& nonce, const std::string& game, const std::string& user,
                                          double score) const {
    return scriptRequest(scripts().save, {GameKey(game), ScoresKey(game), NonceKey(game, nonce.Timestamp), BoundsKey(game)},
                         {formatScore(score), user, nonce.Value, std::to_string(nonce.KeepFor.count())}, waitReplicas_);
}

RedisRequest RedisScoreStore::rankRequest(const RequestNonce& nonce, const std::string& game, const std::string& user) const {
    if (nonce.Value.empty()) return readScriptRequest(scripts().rankRead, {GameKey(game), ScoresKey(game)}, {user});
    return scriptRequest(scripts().rank, {GameKey(game), ScoresKey(game), NonceKey(game, nonce.Timestamp)},
                         {user, nonce.Value, std::to_string(nonce.KeepFor.count())}, 0);
}

RedisRequest RedisScoreStore::topRequest(const RequestNonce& nonce, const std::string& game, int count) const {
    if (nonce.Value.empty()) return readScriptRequest(scripts().topRead, {GameKey(game), ScoresKey(game)}, {std::to_string(count)});
    return scriptRequest(scripts().top, {GameKey(game), ScoresKey(game), NonceKey(game, nonce.Timestamp)},
                         {std::to_string(count), nonce.Value, std::to_string(nonce.KeepFor.count())}, 0);
}

} // namespace leaderboard
