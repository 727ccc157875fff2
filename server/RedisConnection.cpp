/*
 * Opens a blocking hiredis connection, sends commands on it and turns connection failures into
 * exceptions. Command does one round trip, while Append and Next split it so that several commands
 * can share one; the caller must call Next once for each Append. Replies from both paths pass
 * through check, which marks the connection broken before it throws. There is no lock, so a
 * connection serves one user at a time.
 */
#include "server/RedisConnection.h"

#include <poll.h>
#include <cerrno>
#include <sys/time.h>

#include <optional>
#include <string_view>

#include "platform/services/WebAddress.h"

#include "server/ScoreStore.h"

namespace leaderboard {
// Changes only host, port and database, and only on success, so the password, prefix and time-outs
// already in out stay.
bool RedisAddress::Parse(const std::string& url, RedisAddress& out) {
    std::optional<engine::WebAddress> parsed = engine::WebAddress::Parse(url);
    if (!parsed || parsed->Scheme != "redis") return false;
    // Nothing after the host but an optional database number of one or two digits.
    std::string_view path = parsed->Path;
    // "/5/" loses its last slash and then its first, leaving "5"; "/" becomes empty and means
    // database 0. The limit of two digits also keeps std::stoi from overflowing.
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    if (!path.empty()) path.remove_prefix(1);
    if (path.size() > 2 || path.find_first_not_of("0123456789") != std::string_view::npos) return false;
    RedisAddress address = out;
    address.Host = parsed->BareHost();
    address.Port = parsed->Port != 0 ? parsed->Port : 6379;
    address.Database = path.empty() ? 0 : std::stoi(std::string(path));
    out = address;
    return true;
}

RedisConnection::RedisConnection(const RedisAddress& address) {
    // timeval wants whole seconds and the rest: 2500 ms is 2,500,000 microseconds, so 2 and
    // 500,000.
    const long micros = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(address.ReadTimeout).count());
    timeval timeout{micros / 1'000'000, micros % 1'000'000};
    context_ = redisConnectWithTimeout(address.Host.c_str(), address.Port, timeout);
    if (!context_ || context_->err) {
        std::string reason = context_ ? context_->errstr : "out of memory";
        if (context_) redisFree(context_);
        context_ = nullptr;
        throw StoreUnavailable("Redis at " + address.Host + ":" + std::to_string(address.Port) +
                               " cannot be reached: " + reason);
    }
    // The time-out given above covers connecting; reads and writes need it set separately.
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
        // The destructor does not run when the constructor throws, so the context is freed here.
        redisFree(context_);
        context_ = nullptr;
        throw;
    }
}

bool RedisConnection::Stale() const {
    if (broken_ || !context_ || context_->err) return true;
    pollfd p{context_->fd, POLLIN, 0};
    // A zero time-out makes poll return at once; readable data, a hang-up and an error of poll
    // itself all count as stale.
    return ::poll(&p, 1, 0) != 0;
}

RedisConnection::~RedisConnection() {
    if (context_) redisFree(context_);
}

namespace {

// Holds pointers into the command's strings, so the command must outlive it. The lengths let
// arguments contain zero bytes.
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
        // hiredis reports its read time-out as an I/O error with EAGAIN.
        if (context_->err == REDIS_ERR_IO && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            throw RedisTimedOut("Redis did not answer in time");
        }
        throw StoreUnavailable("Redis connection failed: " +
                               std::string(context_->err ? context_->errstr : "no answer"));
    }
    return RedisReply(reply);
}

} // namespace leaderboard
