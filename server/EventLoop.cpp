/*
 * Keeps a per-thread pointer to the running loop; each Running restores the earlier value, so
 * marks can nest.
 */
#include "server/EventLoop.h"

namespace leaderboard {
namespace {
thread_local boost::asio::io_context* current = nullptr;
} // namespace

boost::asio::io_context* EventLoop::Current() { return current; }

EventLoop::Running::Running(boost::asio::io_context& loop) : previous_(current) { current = &loop; }

EventLoop::Running::~Running() { current = previous_; }

} // namespace leaderboard
