#include "server/RedisScoreStore.h"

#include <hiredis/hiredis.h>
#include <openssl/sha.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <regex>
#include <sys/time.h>

namespace leaderboard {
namespace {

constexpr long TimeoutMicros = 2'000'000;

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

const char* const TopScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return {0} end
if not redis.call('SET', KEYS[3], '1', 'NX', 'PX', ARGV[2]) then return {1} end
return {2, redis.call('ZREVRANGE', KEYS[2], 0, tonumber(ARGV[1]) - 1, 'WITHSCORES')}
)lua";

std::string sha1Hex(const char* text) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text), std::strlen(text), digest);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : digest) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0f]);
    }
    return out;
}

struct Script {
    const char* body;
    std::string sha;
};

const Script& saveScript() {
    static const Script s{SaveScript, sha1Hex(SaveScript)};
    return s;
}
const Script& rankScript() {
    static const Script s{RankScript, sha1Hex(RankScript)};
    return s;
}
const Script& topScript() {
    static const Script s{TopScript, sha1Hex(TopScript)};
    return s;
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

struct ReplyDeleter {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

} // namespace

bool RedisAddress::Parse(const std::string& url, RedisAddress& out) {
    static const std::regex pattern(R"(^redis://([A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\])(:([0-9]{1,5}))?(/([0-9]{1,2}))?/?$)");
    std::smatch m;
    if (!std::regex_match(url, m, pattern)) return false;
    RedisAddress address = out;
    address.Host = m[1].str();
    if (address.Host.size() > 2 && address.Host.front() == '[') {
        address.Host = address.Host.substr(1, address.Host.size() - 2);
    }
    address.Port = m[3].matched ? std::stoi(m[3].str()) : 6379;
    address.Database = m[5].matched ? std::stoi(m[5].str()) : 0;
    if (address.Port < 1 || address.Port > 65535) return false;
    out = address;
    return true;
}

class RedisScoreStore::Connection {
public:
    explicit Connection(const RedisAddress& address) {
        timeval timeout{TimeoutMicros / 1'000'000, TimeoutMicros % 1'000'000};
        context_ = redisConnectWithTimeout(address.Host.c_str(), address.Port, timeout);
        if (!context_ || context_->err) {
            std::string reason = context_ ? context_->errstr : "out of memory";
            if (context_) redisFree(context_);
            context_ = nullptr;
            throw StoreUnavailable("Redis at " + address.Host + ":" + std::to_string(address.Port) +
                                   " cannot be reached: " + reason);
        }
        redisSetTimeout(context_, timeout);
        if (!address.Password.empty()) {
            Reply reply = command({"AUTH", address.Password});
            if (reply->type == REDIS_REPLY_ERROR) throw StoreUnavailable("Redis refused the password");
        }
        if (address.Database != 0) {
            Reply reply = command({"SELECT", std::to_string(address.Database)});
            if (reply->type == REDIS_REPLY_ERROR) {
                throw StoreUnavailable("Redis refused database " + std::to_string(address.Database));
            }
        }
    }
    ~Connection() {
        if (context_) redisFree(context_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool broken() const { return broken_; }

    Reply command(const std::vector<std::string>& args) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const auto& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        auto* reply = static_cast<redisReply*>(
            redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
        return check(reply);
    }

    void append(const std::vector<std::string>& args) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const auto& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()) != REDIS_OK) {
            broken_ = true;
            throw StoreUnavailable("Redis connection failed: " + std::string(context_->errstr));
        }
    }

    Reply next() {
        void* reply = nullptr;
        if (redisGetReply(context_, &reply) != REDIS_OK) reply = nullptr;
        return check(static_cast<redisReply*>(reply));
    }

    // Runs a script by its digest, sending the body only when Redis does not know it yet.
    Reply eval(const Script& script, const std::vector<std::string>& keys,
               const std::vector<std::string>& args) {
        std::vector<std::string> command{"EVALSHA", script.sha, std::to_string(keys.size())};
        command.insert(command.end(), keys.begin(), keys.end());
        command.insert(command.end(), args.begin(), args.end());
        Reply reply = this->command(command);
        if (reply->type == REDIS_REPLY_ERROR && std::strncmp(reply->str, "NOSCRIPT", 8) == 0) {
            command[0] = "EVAL";
            command[1] = script.body;
            reply = this->command(command);
        }
        if (reply->type == REDIS_REPLY_ERROR) {
            throw StoreUnavailable("Redis refused a script: " + std::string(reply->str, reply->len));
        }
        if (reply->type != REDIS_REPLY_ARRAY || reply->elements < 1 ||
            reply->element[0]->type != REDIS_REPLY_INTEGER) {
            throw StoreUnavailable("Redis answered a script in an unexpected form");
        }
        return reply;
    }

private:
    Reply check(redisReply* reply) {
        if (!reply) {
            broken_ = true;
            throw StoreUnavailable("Redis connection failed: " +
                                   std::string(context_->err ? context_->errstr : "no answer"));
        }
        return Reply(reply);
    }

    redisContext* context_ = nullptr;
    bool broken_ = false;
};

class RedisScoreStore::Lease {
public:
    explicit Lease(RedisScoreStore& store) : store_(store), connection_(store.acquire()) {}
    ~Lease() {
        if (!connection_->broken()) store_.release(std::move(connection_));
    }
    Connection* operator->() { return connection_.get(); }

private:
    RedisScoreStore& store_;
    std::unique_ptr<Connection> connection_;
};

RedisScoreStore::RedisScoreStore(RedisAddress address) : address_(std::move(address)) {
    release(std::make_unique<Connection>(address_));
}

RedisScoreStore::~RedisScoreStore() = default;

std::unique_ptr<RedisScoreStore::Connection> RedisScoreStore::acquire() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
    }
    return std::make_unique<Connection>(address_);
}

void RedisScoreStore::release(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(mutex_);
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

bool RedisScoreStore::CreateGame(const std::string& game) {
    Lease c(*this);
    Reply set = c->command({"SET", GameKey(game), "1", "NX"});
    if (set->type == REDIS_REPLY_ERROR) throw StoreUnavailable("Redis refused: " + std::string(set->str));
    Reply add = c->command({"SADD", GamesKey(), game});
    if (add->type == REDIS_REPLY_ERROR) throw StoreUnavailable("Redis refused: " + std::string(add->str));
    return set->type == REDIS_REPLY_STATUS;
}

bool RedisScoreStore::HasGame(const std::string& game) {
    Lease c(*this);
    Reply reply = c->command({"EXISTS", GameKey(game)});
    return reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
}

std::vector<std::string> RedisScoreStore::Games() {
    Lease c(*this);
    Reply reply = c->command({"SMEMBERS", GamesKey()});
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
    Lease c(*this);
    Reply reply = c->command({"ZADD", ScoresKey(game), formatScore(score), user});
    if (reply->type == REDIS_REPLY_ERROR) throw StoreUnavailable("Redis refused: " + std::string(reply->str));
}

void RedisScoreStore::SaveScores(const std::string& game,
                                 const std::vector<std::pair<std::string, double>>& scores) {
    if (!HasGame(game)) throw std::invalid_argument("There is no game named \"" + game + "\"");
    Lease c(*this);
    const std::string key = ScoresKey(game);
    constexpr std::size_t Batch = 1000;
    for (std::size_t start = 0; start < scores.size(); start += Batch) {
        const std::size_t end = std::min(scores.size(), start + Batch);
        for (std::size_t i = start; i < end; ++i) {
            c->append({"ZADD", key, "GT", formatScore(scores[i].second), scores[i].first});
        }
        for (std::size_t i = start; i < end; ++i) {
            Reply reply = c->next();
            if (reply->type == REDIS_REPLY_ERROR) throw StoreUnavailable("Redis refused: " + std::string(reply->str));
        }
    }
}

namespace {

StoreStatus statusOf(const redisReply* reply) {
    switch (reply->element[0]->integer) {
    case 0: return StoreStatus::UnknownGame;
    case 1: return StoreStatus::Replayed;
    default: return StoreStatus::Ok;
    }
}

} // namespace

StoreStatus RedisScoreStore::SaveScore(const RequestNonce& nonce, const std::string& game,
                                       const std::string& user, double score, double& best) {
    Lease c(*this);
    Reply reply = c->eval(saveScript(), {GameKey(game), ScoresKey(game), NonceKey(game, nonce.Value)},
                          {formatScore(score), user, std::to_string(nonce.KeepFor.count())});
    StoreStatus status = statusOf(reply.get());
    if (status == StoreStatus::Ok) {
        if (reply->elements < 2) throw StoreUnavailable("Redis answered a save in an unexpected form");
        best = parseScore(reply->element[1]);
    }
    return status;
}

StoreStatus RedisScoreStore::GetRank(const RequestNonce& nonce, const std::string& game,
                                     const std::string& user, std::optional<RankedScore>& found) {
    Lease c(*this);
    Reply reply = c->eval(rankScript(), {GameKey(game), ScoresKey(game), NonceKey(game, nonce.Value)},
                          {user, std::to_string(nonce.KeepFor.count())});
    StoreStatus status = statusOf(reply.get());
    found.reset();
    if (status == StoreStatus::Ok && reply->elements >= 3) {
        if (reply->element[2]->type != REDIS_REPLY_INTEGER) {
            throw StoreUnavailable("Redis answered a rank in an unexpected form");
        }
        found = RankedScore{user, parseScore(reply->element[1]), reply->element[2]->integer + 1};
    }
    return status;
}

StoreStatus RedisScoreStore::GetTop(const RequestNonce& nonce, const std::string& game, int count,
                                    std::vector<RankedScore>& top) {
    Lease c(*this);
    Reply reply = c->eval(topScript(), {GameKey(game), ScoresKey(game), NonceKey(game, nonce.Value)},
                          {std::to_string(count), std::to_string(nonce.KeepFor.count())});
    StoreStatus status = statusOf(reply.get());
    top.clear();
    if (status != StoreStatus::Ok) return status;
    if (reply->elements < 2 || reply->element[1]->type != REDIS_REPLY_ARRAY) {
        throw StoreUnavailable("Redis answered a top list in an unexpected form");
    }
    const redisReply* list = reply->element[1];
    for (std::size_t i = 0; i + 1 < list->elements; i += 2) {
        const redisReply* member = list->element[i];
        if (member->type != REDIS_REPLY_STRING) throw StoreUnavailable("Redis answered a top list in an unexpected form");
        RankedScore entry{std::string(member->str, member->len), parseScore(list->element[i + 1]),
                          static_cast<long long>(top.size()) + 1};
        // The list starts at the top, so a tie with the previous entry shares its rank.
        if (!top.empty() && top.back().Score == entry.Score) entry.Rank = top.back().Rank;
        top.push_back(std::move(entry));
    }
    return status;
}

} // namespace leaderboard
