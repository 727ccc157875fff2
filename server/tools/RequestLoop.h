#pragma once
// One thread's share of the load generator's connections, driven like redis-benchmark's
// client: non-blocking sockets on one epoll, each connection with exactly one request in
// flight, the next made and sent as soon as the answer to the last has arrived. Several
// loops may run in threads of their own; they share only the save counter.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace leaderboard {

class RequestLoop {
public:
    using Clock = std::chrono::steady_clock;

    // The whole HTTP request text (head and body) for a connection's next request; the
    // random source is the connection's own.
    using MakeRequest = std::function<std::string(std::mt19937& random)>;

    struct Settings {
        std::uint32_t address = 0;  // IPv4, host order
        std::uint16_t port = 0;
        int connections = 1;
        unsigned firstSeed = 1;  // connection i draws from seed firstSeed + i
        Clock::time_point measureFrom;
        Clock::time_point end;
        // After `end`, how long answers still in flight are awaited before they count as failed.
        Clock::duration drain = std::chrono::seconds(10);
    };

    RequestLoop(Settings settings, MakeRequest make);
    ~RequestLoop();
    RequestLoop(const RequestLoop&) = delete;
    RequestLoop& operator=(const RequestLoop&) = delete;

    // Runs until `end` and every connection's last answer has come (or the drain ran out).
    void Run();

    // Latencies (µs) of the requests sent at or after measureFrom that were answered 200.
    const std::vector<float>& Latencies() const { return latencies_; }
    long long Errors() const { return errors_; }

private:
    struct Connection;

    void open(Connection& c);
    void send(Connection& c);
    void flush(Connection& c);
    void receive(Connection& c);
    // Consumes complete answers from the input; false when the connection must be reopened.
    bool answer(Connection& c);
    void fail(Connection& c, const std::string& why);
    void watch(Connection& c, bool wantWrite);

    Settings settings_;
    MakeRequest make_;
    int epoll_ = -1;
    std::vector<Connection> connections_;
    std::vector<float> latencies_;
    long long errors_ = 0;
    int open_ = 0;  // connections still working
};

} // namespace leaderboard
