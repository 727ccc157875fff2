#include "server/RedisScoreStore.h"

#include <openssl/sha.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace leaderboard {
namespace {

// Replies: {0} no such game, {1} nonce already used, {2, ...} done.
const char* const SaveScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return {0} end
if not redis.call('SET', KEYS[3], '1', 'NX', 'PX', ARGV[3]) then return {1} end
redis.call('ZADD', KEYS[2], 'GT', ARGV[1], ARGV[2])
return {2, redis.call('ZSCORE', KEYS[2], ARGV[2])}
)lua";

const char* const RankScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return {0} end
if not redis.call('SET', KEYS[3], '1', 'NX', 'PX', ARGV[2]) then return {1} end
local score = redis.call('ZSCORE', KEYS[2], ARGV[1])
if not score then return {2} end
return {2, score, redis.call('ZCOUNT', KEYS[2], '(' .. score, '+inf')}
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

// Runs a script by its digest, sending the body only when this Redis has not seen it yet.
RedisReply evalScript(RedisConnection& c, const Script& script, const std::vector<std::string>& keysThenArgs) {
    RedisCommand command{"EVALSHA", script.sha, "3"};
    command.insert(command.end(), keysThenArgs.begin(), keysThenArgs.end());
    RedisReply reply = c.Command(command);
    if (reply->type == REDIS_REPLY_ERROR && std::strncmp(reply->str, "NOSCRIPT", 8) == 0) {
        command[0] = "EVAL";
        command[1] = script.body;
        reply = c.Command(command);
    }
    refuseOnError(reply);
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements < 1 || reply->element[0]->type != REDIS_REPLY_INTEGER) {
        throw StoreUnavailable("Redis answered a script in an unexpected form");
    }
    return reply;
}

StoreStatus statusOf(const RedisReply& reply) {
    switch (reply->element[0]->integer) {
    case 0: return StoreStatus::UnknownGame;
    case 1: return StoreStatus::Replayed;
    default: return StoreStatus::Ok;
    }
}

} // namespace

// A pooled connection for one request; a broken one is dropped instead of returned.
class RedisScoreStore::Lease {
public:
    explicit Lease(RedisScoreStore& store) : store_(store), connection_(store.acquire()) {}
    ~Lease() {
        if (!connection_->Broken()) store_.release(std::move(connection_));
    }
    RedisConnection& operator*() { return *connection_; }
    RedisConnection* operator->() { return connection_.get(); }

private:
    RedisScoreStore& store_;
    std::unique_ptr<RedisConnection> connection_;
};

RedisScoreStore::RedisScoreStore(RedisAddress address) : address_(std::move(address)) {
    release(std::make_unique<RedisConnection>(address_));
}

RedisScoreStore::~RedisScoreStore() = default;

std::unique_ptr<RedisConnection> RedisScoreStore::acquire() {
    {
        std::lock_guard lock(poolMutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
    }
    return std::make_unique<RedisConnection>(address_);
}

void RedisScoreStore::release(std::unique_ptr<RedisConnection> connection) {
    std::lock_guard lock(poolMutex_);
    idle_.push_back(std::move(connection));
}

std::string RedisScoreStore::GameKey(const std::string& game) const {
    return address_.KeyPrefix + ":{" + game + "}:game";
}
std::string RedisScoreStore::ScoresKey(const std::string& game) const {
    return address_.KeyPrefix + ":{" + game + "}:scores";
}
std::string RedisScoreStore::NonceKey(const std::string& game, const std::string& nonce) const {
    return address_.KeyPrefix + ":{" + game + "}:nonce:" + nonce;
}
std::string RedisScoreStore::GamesKey() const { return address_.KeyPrefix + ":games"; }

RedisReply RedisScoreStore::operatorCommand(const RedisCommand& command) {
    std::lock_guard lock(operatorMutex_);
    if (!operatorConnection_ || operatorConnection_->Broken()) {
        operatorConnection_ = std::make_unique<RedisConnection>(address_);
    }
    RedisReply reply = operatorConnection_->Command(command);
    refuseOnError(reply);
    return reply;
}

bool RedisScoreStore::CreateGame(const std::string& game) {
    RedisReply set = operatorCommand({"SET", GameKey(game), "1", "NX"});
    operatorCommand({"SADD", GamesKey(), game});
    return set->type == REDIS_REPLY_STATUS;
}

bool RedisScoreStore::HasGame(const std::string& game) {
    RedisReply reply = operatorCommand({"EXISTS", GameKey(game)});
    return reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
}

std::vector<std::string> RedisScoreStore::Games() {
    RedisReply reply = operatorCommand({"SMEMBERS", GamesKey()});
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
    if (!HasGame(game)) throw std::invalid_argument("There is no game named \"" + game + "\"");
    operatorCommand({"ZADD", ScoresKey(game), formatScore(score), user});
}

void RedisScoreStore::SaveScores(const std::string& game,
                                 const std::vector<std::pair<std::string, double>>& scores) {
    if (!HasGame(game)) throw std::invalid_argument("There is no game named \"" + game + "\"");
    std::lock_guard lock(operatorMutex_);
    if (!operatorConnection_ || operatorConnection_->Broken()) {
        operatorConnection_ = std::make_unique<RedisConnection>(address_);
    }
    RedisConnection& c = *operatorConnection_;
    const std::string key = ScoresKey(game);
    constexpr std::size_t Batch = 1000;
    try {
        for (std::size_t start = 0; start < scores.size(); start += Batch) {
            const std::size_t end = std::min(scores.size(), start + Batch);
            for (std::size_t i = start; i < end; ++i) {
                c.Append({"ZADD", key, "GT", formatScore(scores[i].second), scores[i].first});
            }
            std::string error;
            for (std::size_t i = start; i < end; ++i) {
                RedisReply reply = c.Next();
                if (reply->type == REDIS_REPLY_ERROR && error.empty()) error.assign(reply->str, reply->len);
            }
            if (!error.empty()) throw StoreUnavailable("Redis refused: " + error);
        }
    } catch (...) {
        // Replies may be left unread; the next command must not read them as its own.
        operatorConnection_.reset();
        throw;
    }
}

RedisCommand RedisScoreStore::useNonce(const std::string& game, const RequestNonce& nonce) const {
    return {"SET", NonceKey(game, nonce.Value), "1", "NX", "PX", std::to_string(nonce.KeepFor.count())};
}

StoreStatus RedisScoreStore::SaveScore(const RequestNonce& nonce, const std::string& game,
                                       const std::string& user, double score, double& best) {
    Lease c(*this);
    RedisReply reply = evalScript(*c, saveScript(),
                                  {GameKey(game), ScoresKey(game), NonceKey(game, nonce.Value), formatScore(score),
                                   user, std::to_string(nonce.KeepFor.count())});
    StoreStatus status = statusOf(reply);
    if (status != StoreStatus::Ok) return status;
    if (reply->elements < 2) throw StoreUnavailable("Redis answered a save in an unexpected form");
    best = parseScore(reply->element[1]);
    return status;
}

StoreStatus RedisScoreStore::GetRank(const RequestNonce& nonce, const std::string& game,
                                     const std::string& user, std::optional<RankedScore>& found) {
    Lease c(*this);
    RedisReply reply = evalScript(*c, rankScript(),
                                  {GameKey(game), ScoresKey(game), NonceKey(game, nonce.Value), user,
                                   std::to_string(nonce.KeepFor.count())});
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
    Lease c(*this);
    // Read-only, so the list may be read in the same trip as the nonce is used.
    c->Append({"EXISTS", GameKey(game)});
    c->Append(useNonce(game, nonce));
    c->Append({"ZREVRANGE", ScoresKey(game), "0", std::to_string(count - 1), "WITHSCORES"});
    RedisReply exists = c->Next();
    RedisReply fresh = c->Next();
    RedisReply list = c->Next();
    refuseOnError(exists);
    refuseOnError(fresh);
    refuseOnError(list);
    top.clear();
    if (exists->type != REDIS_REPLY_INTEGER || exists->integer != 1) return StoreStatus::UnknownGame;
    if (fresh->type == REDIS_REPLY_NIL) return StoreStatus::Replayed;
    if (list->type != REDIS_REPLY_ARRAY) throw StoreUnavailable("Redis answered a top list in an unexpected form");
    for (std::size_t i = 0; i + 1 < list->elements; i += 2) {
        const redisReply* member = list->element[i];
        if (member->type != REDIS_REPLY_STRING) throw StoreUnavailable("Redis answered a top list in an unexpected form");
        RankedScore entry{std::string(member->str, member->len), parseScore(list->element[i + 1]),
                          static_cast<long long>(top.size()) + 1};
        // The list starts at the top, so a tie with the previous entry shares its rank.
        if (!top.empty() && top.back().Score == entry.Score) entry.Rank = top.back().Rank;
        top.push_back(std::move(entry));
    }
    return StoreStatus::Ok;
}

} // namespace leaderboard
