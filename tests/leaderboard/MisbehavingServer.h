#pragma once
// A loopback HTTP server that answers every leaderboard path badly: with text that is not
// JSON, with JSON of the wrong shape, not at all until released, with an answer that never
// ends, or one byte now and then.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "tests/support/LoopbackHttpServer.h"

namespace leaderboard_test {

class MisbehavingServer {
public:
    enum class Mode { NotJson, WrongShape, Silent, Endless, Trickling, HugeScore, HugeNegativeScore };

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
    long long sent_ = 0;  // bytes of endless answers written

public:
    long long BytesSent();
};

// A loopback URL where nothing listens.
std::string UnusedLoopbackUrl();

} // namespace leaderboard_test
