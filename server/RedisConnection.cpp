#include "server/RedisConnection.h"

#include <poll.h>
#include <sys/time.h>

#include <regex>

#include "server/ScoreStore.h"

namespace leaderboard {
namespace {

constexpr long TimeoutMicros = 2'000'000;

} // namespace

bool RedisAddress::Parse(const std::string& url, RedisAddress& out) {
    static const std::regex pattern(
        R"(^redis://([A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\])(:([0-9]{1,5}))?(/([0-9]{1,2}))?/?$)");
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

RedisConnection::RedisConnection(const RedisAddress& address) {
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
    try {
        if (!address.Password.empty()) {
            RedisReply reply = Command({"AUTH", address.Password});
            if (reply->type == REDIS_REPLY_ERROR) throw StoreUnavailable("Redis refused the password");
        }
        if (address.Database != 0) {
            RedisReply reply = Command({"SELECT", std::to_string(address.Database)});
            if (reply->type == REDIS_REPLY_ERROR) {
                throw StoreUnavailable("Redis refused database " + std::to_string(address.Database));
            }
        }
    } catch (...) {
        redisFree(context_);
        context_ = nullptr;
        throw;
    }
}

bool RedisConnection::Stale() const {
    if (broken_ || !context_ || context_->err) return true;
    pollfd p{context_->fd, POLLIN, 0};
    return ::poll(&p, 1, 0) != 0;
}

RedisConnection::~RedisConnection() {
    if (context_) redisFree(context_);
}

namespace {

struct Argv {
    explicit Argv(const RedisCommand& command) {
        for (const auto& a : command) {
            pointers.push_back(a.data());
            lengths.push_back(a.size());
        }
    }
    std::vector<const char*> pointers;
    std::vector<std::size_t> lengths;
};

} // namespace

RedisReply RedisConnection::Command(const RedisCommand& command) {
    Argv argv(command);
    return check(static_cast<redisReply*>(redisCommandArgv(
        context_, static_cast<int>(argv.pointers.size()), argv.pointers.data(), argv.lengths.data())));
}

void RedisConnection::Append(const RedisCommand& command) {
    Argv argv(command);
    if (redisAppendCommandArgv(context_, static_cast<int>(argv.pointers.size()), argv.pointers.data(),
                               argv.lengths.data()) != REDIS_OK) {
        broken_ = true;
        throw StoreUnavailable("Redis connection failed: " + std::string(context_->errstr));
    }
}

RedisReply RedisConnection::Next() {
    void* reply = nullptr;
    if (redisGetReply(context_, &reply) != REDIS_OK) reply = nullptr;
    return check(static_cast<redisReply*>(reply));
}

RedisReply RedisConnection::check(redisReply* reply) {
    if (!reply) {
        broken_ = true;
        throw StoreUnavailable("Redis connection failed: " +
                               std::string(context_->err ? context_->errstr : "no answer"));
    }
    return RedisReply(reply);
}

} // namespace leaderboard
