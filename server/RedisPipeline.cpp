/*
 * Shares one asynchronous connection among many commands: Send queues bytes in out_ and a callback
 * in waiting_, flush writes what has gathered, and onRead matches replies to callbacks purely by
 * order. The last unwritten_ entries of waiting_ are those whose bytes are still in out_. Send
 * opens the connection whenever it is closed, also after a failure. generation_ changes with each
 * connection and failure, and socket handlers that carry an older value do nothing. No lock guards
 * this state, so calls and handlers must not run at the same time.
 */
#include "server/RedisPipeline.h"

#include <hiredis/hiredis.h>
#include <poll.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <utility>

namespace leaderboard {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

RedisPipeline::RedisPipeline(asio::io_context& loop, RedisAddress address)
    : loop_(loop), address_(std::move(address)), socket_(loop), timer_(loop) {}

RedisPipeline::~RedisPipeline() {
    if (reader_) redisReaderFree(reader_);
}

// Encodes the command as an array of length-prefixed strings: GET k becomes *2, $3, GET, $1, k,
// each ended by \r\n. The lengths count bytes, so arguments may hold any value.
void RedisPipeline::append(const RedisCommand& command) {
    out_ += '*';
    out_ += std::to_string(command.size());
    out_ += "\r\n";
    for (const auto& argument : command) {
        out_ += '$';
        out_ += std::to_string(argument.size());
        out_ += "\r\n";
        out_ += argument;
        out_ += "\r\n";
    }
}

void RedisPipeline::Send(const RedisCommand& command, Callback done) {
    // While no command is waiting no read is pending, so a close by the server is noticed only
    // here.
    if (state_ == State::Open && waiting_.empty() && stale()) {
        // Closed by the server while idle: nothing of ours was lost with it.
        ++generation_;
        boost::system::error_code ignored;
        socket_.close(ignored);
        state_ = State::Closed;
    }
    if (state_ == State::Closed) connect();
    // Must follow connect, which clears out_ and may put AUTH and SELECT in front.
    append(command);
    waiting_.push_back({std::move(done), Clock::now()});
    ++unwritten_;
    armTimer();
    scheduleFlush();
}

// Commands with an equal trailer share one copy of it, written after them. Each command's own
// outcome is kept in the trail until the trailer's arrives, and then its callback gets both. A
// different trailer closes the open trail first.
void RedisPipeline::SendTrailed(const RedisCommand& command, const RedisCommand& trailer, TrailedCallback done) {
    if (trail_ && trail_->trailer != trailer) closeTrail();
    if (!trail_) {
        trail_ = std::make_shared<Trail>();
        trail_->trailer = trailer;
    }
    auto trail = trail_;
    const std::size_t index = trail->members.size();
    trail->members.push_back({std::move(done), Outcome{}});
    // Captures an index and not a pointer, because members may still grow and move its elements.
    Send(command, [trail, index](Outcome outcome) { trail->members[index].second = std::move(outcome); });
}

void RedisPipeline::closeTrail() {
    auto trail = std::move(trail_);
    trail_.reset();
    append(trail->trailer);
    waiting_.push_back({[trail](Outcome after) {
                            for (auto& [done, own] : trail->members) done(std::move(own), after);
                        },
                        Clock::now()});
    ++unwritten_;
}

bool RedisPipeline::stale() {
    if (reading_ || writingNow_) return false;
    pollfd p{socket_.native_handle(), POLLIN, 0};
    return ::poll(&p, 1, 0) != 0;
}

void RedisPipeline::connect() {
    state_ = State::Connecting;
    const std::uint64_t generation = ++generation_;
    // The old reader may hold part of a reply from the last connection.
    if (reader_) redisReaderFree(reader_);
    reader_ = redisReaderCreate();
    out_.clear();
    socket_ = tcp::socket(loop_);
    // Sent ahead of the first command; a refusal fails the connection.
    auto mustSucceed = [this, generation](const char* what) {
        return [this, generation, what](Outcome outcome) {
            if (outcome.Failed != Failure::None || generation != generation_) return;
            if (outcome.Reply->type == REDIS_REPLY_ERROR) fail(Failure::Lost, what);
        };
    };
    if (!address_.Password.empty()) {
        append({"AUTH", address_.Password});
        waiting_.push_back({mustSucceed("Redis refused the password"), Clock::now()});
        ++unwritten_;
    }
    if (address_.Database != 0) {
        append({"SELECT", std::to_string(address_.Database)});
        waiting_.push_back({mustSucceed("Redis refused the database"), Clock::now()});
        ++unwritten_;
    }
    boost::system::error_code ec;
    tcp::resolver resolver(loop_);
    auto endpoints = resolver.resolve(address_.Host, std::to_string(address_.Port), tcp::resolver::numeric_service, ec);
    const std::string where = "Redis at " + address_.Host + ":" + std::to_string(address_.Port);
    if (ec || endpoints.empty()) {
        // Posted rather than failed at once: Send has yet to queue its command, and fail would
        // miss it.
        asio::post(loop_, [self = shared_from_this(), generation, where] {
            if (generation == self->generation_) self->fail(Failure::NotSent, where + " cannot be reached");
        });
        return;
    }
    asio::async_connect(socket_, endpoints,
                        [self = shared_from_this(), generation, where](boost::system::error_code error, const tcp::endpoint&) {
                            if (generation != self->generation_) return;
                            if (error) return self->fail(Failure::NotSent, where + " cannot be reached: " + error.message());
                            boost::system::error_code ignored;
                            self->socket_.set_option(tcp::no_delay(true), ignored);
                            self->state_ = State::Open;
                            self->flush();
                        });
}

void RedisPipeline::scheduleFlush() {
    if (flushPosted_) return;
    flushPosted_ = true;
    // After the handlers already ready in this turn, so their commands share the write.
    asio::post(loop_, [self = shared_from_this()] {
        self->flushPosted_ = false;
        self->flush();
    });
}

void RedisPipeline::flush() {
    // Nothing is lost by returning: the connect and write handlers call flush again when they are
    // done. Until then the trail stays open and can take more commands.
    if (state_ != State::Open || writingNow_) return;
    // The trailer goes in the write that carries its commands, after all of them.
    if (trail_) closeTrail();
    if (out_.empty()) return;
    writingNow_ = true;
    // async_write needs its buffer unchanged until it ends, so new commands gather in out_
    // meanwhile.
    writing_.swap(out_);
    out_.clear();
    unwritten_ = 0;
    const std::uint64_t generation = generation_;
    asio::async_write(socket_, asio::buffer(writing_),
                      [self = shared_from_this(), generation](boost::system::error_code error, std::size_t) {
                          if (generation != self->generation_) return;
                          self->writingNow_ = false;
                          if (error) return self->fail(Failure::Lost, "Redis connection failed: " + error.message());
                          self->read();
                          self->flush();
                      });
}

void RedisPipeline::read() {
    if (reading_ || waiting_.empty() || state_ != State::Open) return;
    reading_ = true;
    const std::uint64_t generation = generation_;
    socket_.async_read_some(asio::buffer(in_),
                            [self = shared_from_this(), generation](boost::system::error_code error, std::size_t bytes) {
                                if (generation != self->generation_) return;
                                self->reading_ = false;
                                if (error) return self->fail(Failure::Lost, "Redis connection failed: " + error.message());
                                self->onRead(bytes);
                            });
}

void RedisPipeline::onRead(std::size_t bytes) {
    // Kept to notice a callback that ends this connection, after which reader_ may already be a
    // new one.
    const std::uint64_t generation = generation_;
    if (redisReaderFeed(reader_, in_.data(), bytes) != REDIS_OK) {
        return fail(Failure::Lost, "Redis answered outside its protocol");
    }
    for (;;) {
        void* reply = nullptr;
        if (redisReaderGetReply(reader_, &reply) != REDIS_OK) return fail(Failure::Lost, "Redis answered outside its protocol");
        if (!reply) break;
        RedisReply owned(static_cast<redisReply*>(reply));
        // With 3 waiting and 3 unwritten, no command has gone out that this reply could answer.
        if (waiting_.size() <= unwritten_) return fail(Failure::Lost, "Redis answered a command it was not sent");
        Callback done = std::move(waiting_.front().done);
        waiting_.pop_front();
        done(Outcome{std::move(owned), Failure::None, {}});
        // The answer may have failed the connection (a refused password).
        if (generation != generation_) return;
    }
    if (waiting_.empty()) {
        if (timerArmed_) timer_.cancel();
        return;
    }
    read();
}

void RedisPipeline::armTimer() {
    // One timer serves the whole queue, set for the oldest command. If that one was answered and
    // the next was sent 1500 ms after it, a 2000 ms timer fires, finds 1500 ms left and is set
    // again.
    if (timerArmed_ || waiting_.empty()) return;
    timerArmed_ = true;
    timer_.expires_at(waiting_.front().sent + address_.ReadTimeout);
    timer_.async_wait([self = shared_from_this()](boost::system::error_code) { self->onTimer(); });
}

// Also runs after a cancel, so it looks at the queue and the clock instead of the error code.
void RedisPipeline::onTimer() {
    timerArmed_ = false;
    if (waiting_.empty()) return;
    if (Clock::now() >= waiting_.front().sent + address_.ReadTimeout) {
        // Redis may be busy rather than gone, and a late reply would be taken for the next
        // command's: the connection goes, and with it every command waiting on it.
        return fail(Failure::TimedOut, "Redis did not answer in time");
    }
    armTimer();
}

// The state is reset before the first callback runs, so a callback may call Send and open a new
// connection.
void RedisPipeline::fail(Failure failure, const std::string& message) {
    ++generation_;
    boost::system::error_code ignored;
    socket_.close(ignored);
    state_ = State::Closed;
    writingNow_ = reading_ = false;
    out_.clear();
    writing_.clear();
    std::deque<Waiter> failed;
    failed.swap(waiting_);
    auto open = std::move(trail_);  // its commands were never written
    trail_.reset();
    const std::size_t unsent = unwritten_;
    unwritten_ = 0;
    if (timerArmed_) timer_.cancel();
    for (std::size_t i = 0; i < failed.size(); ++i) {
        // With 5 waiting and 2 unsent, entries 3 and 4 were never written and are reported as not
        // sent; 0 to 2 get the given failure, as they may have run.
        const bool neverWritten = i + unsent >= failed.size();
        failed[i].done(Outcome{nullptr, neverWritten ? Failure::NotSent : failure, message});
    }
    // Comes after the loop, which has stored each member's own outcome in the trail.
    if (open) {
        const Outcome unsent{nullptr, Failure::NotSent, message};
        for (auto& [done, own] : open->members) done(std::move(own), unsent);
    }
}

} // namespace leaderboard
