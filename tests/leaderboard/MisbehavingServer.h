#pragma once
// A loopback HTTP server that answers every leaderboard path badly: with text that is not
// JSON, with JSON of the wrong shape, or not at all until released.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "tests/support/LoopbackHttpServer.h"

namespace leaderboard_test {

class MisbehavingServer {
public:
    enum class Mode { NotJson, WrongShape, Silent };

    explicit MisbehavingServer(Mode mode);
    ~MisbehavingServer();

    std::string Url() const;
    // Lets silent handlers finish so the server can stop.
    void Release();
    // Waits (bounded) until this many requests have arrived; false if they did not.
    bool WaitForRequests(int count);

private:
    testing_support::LoopbackHttpServer http_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    int arrived_ = 0;
};

// A loopback URL where nothing listens.
std::string UnusedLoopbackUrl();

} // namespace leaderboard_test
