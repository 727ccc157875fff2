#pragma once
// Which event loop runs the calling thread's connections, so work that waits on something
// else (Redis's reply) can wait on that loop instead of blocking the thread.
#include <boost/asio/io_context.hpp>

namespace leaderboard {

class EventLoop {
public:
    // The loop of the calling thread; null on a thread that runs none (or shares its loop
    // with other threads, where a handler's follow-up could run concurrently with it).
    static boost::asio::io_context* Current();

    // Marks the calling thread as the only one running `loop` while this lives.
    class Running {
    public:
        explicit Running(boost::asio::io_context& loop);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        boost::asio::io_context* previous_;
    };
};

} // namespace leaderboard
