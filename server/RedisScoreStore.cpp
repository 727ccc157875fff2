#include "server/RedisScoreStore.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace leaderboard {
namespace {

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

void refuseOnErrors(const std::vector<RedisReply>& replies) {
    for (const auto& reply : replies) refuseOnError(reply);
}

} // namespace

RedisScoreStore::RedisScoreStore(RedisAddress address, int pipelineLanes)
    : address_(std::move(address)), pipeline_(address_, pipelineLanes) {}

RedisScoreStore::~RedisScoreStore() = default;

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

StoreStatus RedisScoreStore::admit(const RedisReply& exists, const RedisReply& fresh) const {
    if (exists->type != REDIS_REPLY_INTEGER || exists->integer != 1) return StoreStatus::UnknownGame;
    if (fresh->type == REDIS_REPLY_NIL) return StoreStatus::Replayed;
    return StoreStatus::Ok;
}

StoreStatus RedisScoreStore::SaveScore(const RequestNonce& nonce, const std::string& game,
                                       const std::string& user, double score, double& best) {
    auto first = pipeline_.Run({{"EXISTS", GameKey(game)}, useNonce(game, nonce)});
    refuseOnErrors(first);
    if (StoreStatus status = admit(first[0], first[1]); status != StoreStatus::Ok) return status;
    const std::string key = ScoresKey(game);
    auto saved = pipeline_.Run({{"ZADD", key, "GT", formatScore(score), user}, {"ZSCORE", key, user}});
    refuseOnErrors(saved);
    best = parseScore(saved[1].get());
    return StoreStatus::Ok;
}

StoreStatus RedisScoreStore::GetRank(const RequestNonce& nonce, const std::string& game,
                                     const std::string& user, std::optional<RankedScore>& found) {
    const std::string key = ScoresKey(game);
    auto first = pipeline_.Run({{"EXISTS", GameKey(game)}, useNonce(game, nonce), {"ZSCORE", key, user}});
    refuseOnErrors(first);
    found.reset();
    if (StoreStatus status = admit(first[0], first[1]); status != StoreStatus::Ok) return status;
    if (first[2]->type == REDIS_REPLY_NIL) return StoreStatus::Ok;
    const double score = parseScore(first[2].get());
    // Counted as strictly higher scores; ZREVRANK would order equal scores by name.
    auto higher = pipeline_.Run({{"ZCOUNT", key, "(" + std::string(first[2]->str, first[2]->len), "+inf"}});
    refuseOnErrors(higher);
    if (higher[0]->type != REDIS_REPLY_INTEGER) throw StoreUnavailable("Redis answered a count in an unexpected form");
    found = RankedScore{user, score, higher[0]->integer + 1};
    return StoreStatus::Ok;
}

StoreStatus RedisScoreStore::GetTop(const RequestNonce& nonce, const std::string& game, int count,
                                    std::vector<RankedScore>& top) {
    auto replies = pipeline_.Run({{"EXISTS", GameKey(game)},
                                  useNonce(game, nonce),
                                  {"ZREVRANGE", ScoresKey(game), "0", std::to_string(count - 1), "WITHSCORES"}});
    refuseOnErrors(replies);
    top.clear();
    if (StoreStatus status = admit(replies[0], replies[1]); status != StoreStatus::Ok) return status;
    const RedisReply& list = replies[2];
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
