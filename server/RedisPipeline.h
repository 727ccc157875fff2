#pragma once
// One connection to one Redis server, used by one event loop only: the commands of every
// request the loop's connections make in one turn go out in one write, and their replies
// are read as they arrive, so a thread serving many connections never blocks on a round
// trip. Replies come back in the order the commands went out.
//
// A command waits at most the address's read time-out for its reply. Then, as when the
// connection fails, every command still waiting on it is answered with the failure (those
// never written as NotSent: they cannot have run), and the next command connects again.
// An idle connection that the server has closed (a restart) is dropped before it carries
// a command.
//
// A trailed command (a save to be confirmed by WAIT) is followed by its trailer once per
// write, after every trailed command of that write, so one WAIT covers them all. WAIT holds
// up whatever follows it on its connection: send other commands on another.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/RedisConnection.h"

namespace leaderboard {

class RedisPipeline : public std::enable_shared_from_this<RedisPipeline> {
public:
    enum class Failure { None, NotSent, Lost, TimedOut };
    struct Outcome {
        RedisReply Reply;  // set when Failed is None
        Failure Failed = Failure::None;
        std::string Message;
    };
    using Callback = std::function<void(Outcome)>;
    // The command's own outcome, then its trailer's.
    using TrailedCallback = std::function<void(Outcome, const Outcome&)>;

    RedisPipeline(boost::asio::io_context& loop, RedisAddress address);
    ~RedisPipeline();
    RedisPipeline(const RedisPipeline&) = delete;
    RedisPipeline& operator=(const RedisPipeline&) = delete;

    // On the loop's thread only. `done` is called once, later, on the loop (never from
    // within Send).
    void Send(const RedisCommand& command, Callback done);
    // As Send; `trailer` goes out after the command, in the same write, shared with the
    // other commands of that write that carry the same trailer. `done` is called once both
    // outcomes are known (a trailer never written fails as NotSent).
    void SendTrailed(const RedisCommand& command, const RedisCommand& trailer, TrailedCallback done);

    boost::asio::io_context& Loop() { return loop_; }
    // Commands sent and not yet answered.
    std::size_t Waiting() const { return waiting_.size(); }

private:
    using Clock = std::chrono::steady_clock;
    enum class State { Closed, Connecting, Open };
    struct Waiter {
        Callback done;
        Clock::time_point sent;
    };

    // Trailed commands not yet written, waiting for their shared trailer.
    struct Trail {
        RedisCommand trailer;
        std::vector<std::pair<TrailedCallback, Outcome>> members;
    };

    void closeTrail();
    void connect();
    void append(const RedisCommand& command);
    void scheduleFlush();
    void flush();
    void read();
    void onRead(std::size_t bytes);
    void armTimer();
    void onTimer();
    bool stale();
    void fail(Failure failure, const std::string& message);

    boost::asio::io_context& loop_;
    RedisAddress address_;
    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer timer_;
    State state_ = State::Closed;
    std::uint64_t generation_ = 0;  // of the connection; handlers of an older one do nothing
    struct redisReader* reader_ = nullptr;
    std::string out_;      // commands not yet written
    std::string writing_;  // being written
    std::size_t unwritten_ = 0;  // the last waiters, whose commands are still in out_
    std::deque<Waiter> waiting_;
    std::shared_ptr<Trail> trail_;
    bool flushPosted_ = false;
    bool writingNow_ = false;
    bool reading_ = false;
    bool timerArmed_ = false;
    std::array<char, 16 * 1024> in_{};
};

} // namespace leaderboard
