/*
 * Answers leaderboard posts in one bad way, picked when the server is built. The handlers share
 * the counters and the release flag with the test's thread under one mutex, and one condition
 * variable announces both arrivals and the release. A test can wait for requests to arrive, look
 * at the client while they hang, and then release them. The destructor releases before it stops
 * the server, so no waiting handler holds up the stop.
 */
#include "tests/leaderboard/MisbehavingServer.h"

#include <httplib.h>

#include <chrono>

#include "tests/support/RedisServer.h"

namespace leaderboard_test {

MisbehavingServer::MisbehavingServer(Mode mode) {
    http_.Routes().Post(R"(/v1/scores/.*)", [this, mode](const httplib::Request&, httplib::Response& response) {
        {
            // The lock is limited to this block because the silent case below takes the same
            // mutex, which cannot be locked twice by one thread.
            std::lock_guard lock(mutex_);
            ++arrived_;
        }
        released_.notify_all();
        switch (mode) {
        case Mode::NotJson:
            response.set_content("<html>Service temporarily moved</html>", "text/html");
            break;
        case Mode::WrongShape:
            response.set_content(R"({"scores":[{"user":"a","score":"high","rank":"1"}]})", "application/json");
            break;
        case Mode::HugeScore:
            // 1e308 is valid JSON and a finite double, but far beyond the float range of about
            // 3.4e38, so it tests the step where a client narrows a score.
            response.set_content(R"({"scores":[{"user":"a","score":1e308,"rank":1}]})", "application/json");
            break;
        case Mode::HugeNegativeScore:
            response.set_content(R"({"scores":[{"user":"a","score":-1e308,"rank":1}]})", "application/json");
            break;
        case Mode::Endless:
            // Nested JSON without end; bounded (256 MiB) so a test on a faulty client ends.
            response.set_chunked_content_provider("application/json", [this](std::size_t, httplib::DataSink& sink) {
                static const std::string chunk(64 * 1024, '[');
                {
                    std::lock_guard lock(mutex_);
                    // Checked before each 64 KiB chunk, so at most 4096 chunks go out. Returning
                    // false ends the answer without a proper finish.
                    if (release_ || sent_ >= 256LL * 1024 * 1024) return false;
                    // Counted before the write, so a chunk whose write fails is included.
                    sent_ += static_cast<long long>(chunk.size());
                }
                return sink.write(chunk.data(), chunk.size());
            });
            break;
        case Mode::Trickling:
            // Each byte well within a read time-out; the whole answer takes about 4 s.
            response.set_chunked_content_provider("application/json", [this](std::size_t offset, httplib::DataSink& sink) {
                static const std::string answer = "{" + std::string(78, ' ') + "}";
                std::unique_lock lock(mutex_);
                // The wait gives false when 50 ms pass without a release, and then one more byte
                // is sent: 80 bytes at 50 ms each make 4 s. A release ends the answer early, with
                // the JSON incomplete.
                if (offset >= answer.size() || released_.wait_for(lock, std::chrono::milliseconds(50), [this] { return release_; })) {
                    sink.done();
                    return true;
                }
                return sink.write(answer.data() + offset, 1);
            });
            break;
        case Mode::Silent: {
            std::unique_lock lock(mutex_);
            // Bounded so a forgotten Release cannot hang the test run.
            released_.wait_for(lock, std::chrono::seconds(30), [this] { return release_; });
            response.set_content("{}", "application/json");
            break;
        }
        }
    });
    http_.Start();
}

MisbehavingServer::~MisbehavingServer() {
    Release();
    http_.Stop();
}

long long MisbehavingServer::BytesSent() {
    std::lock_guard lock(mutex_);
    return sent_;
}

std::string MisbehavingServer::Url() const { return "http://127.0.0.1:" + std::to_string(http_.Port()); }

void MisbehavingServer::Release() {
    {
        std::lock_guard lock(mutex_);
        release_ = true;
    }
    released_.notify_all();
}

bool MisbehavingServer::WaitForRequests(int count) {
    std::unique_lock lock(mutex_);
    // Shares its condition variable with Release, so a wake-up may be for something else. The
    // count is tested again each time.
    return released_.wait_for(lock, std::chrono::seconds(20), [&] { return arrived_ >= count; });
}

std::string UnusedLoopbackUrl() {
    return "http://127.0.0.1:" + std::to_string(testing_support::FreeLoopbackPort());
}

} // namespace leaderboard_test
