// The transport's own promises: answers only on the thread that drains the queue, a
// bounded queue, and nothing delivered once it is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/engine/scene/MainThreadQueue.h"
#include "platform/services/LeaderboardKeys.h"
#include "platform/services/LeaderboardTransport.h"
#include "tests/leaderboard/MisbehavingServer.h"
#include "tests/leaderboard/ServiceUnderTest.h"

namespace {

using leaderboard_test::MisbehavingServer;

// Keeps what was delivered and on which thread. The fields have no lock, because callbacks are
// expected on the draining thread, which is also the one that reads them; a transport that called
// back from its worker would race with the test.
class Recorder : public engine::LeaderboardCallBack {
public:
    void OnSuccess(const engine::LeaderboardResponse& response) override {
        ++successes;
        thread = std::this_thread::get_id();
        last = response;
    }
    void OnException(const std::string& error) override {
        errors.push_back(error);
        thread = std::this_thread::get_id();
    }
    int successes = 0;
    std::vector<std::string> errors;
    std::thread::id thread;
    engine::LeaderboardResponse last;
};

// Drains until the transport has nothing outstanding; bounded against hangs.
void drainAll(engine::MainThreadQueue& queue, engine::LeaderboardTransport& transport) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // On time-out the loop just ends without reporting anything; the caller's own expectations
    // then fail on the missing answer.
    while (transport.Outstanding() > 0 && std::chrono::steady_clock::now() < giveUp) {
        queue.Drain();
        std::this_thread::yield();
    }
    // Covers an answer queued after the loop's last Drain but before Outstanding() was seen at
    // zero.
    queue.Drain();
}

engine::LeaderboardEndpoint endpointAt(const std::string& url) {
    // The keys belong to no service, but they must be well formed, since the transport's
    // constructor throws on malformed ones.
    auto keys = engine::LeaderboardKeys::Generate();
    return {url, keys.ApiKey, keys.SecretKey};
}

TEST(LeaderboardTransport, AnswersArriveOnlyWhenTheMainThreadDrains) {
    leaderboard_test::ServiceUnderTest service;
    engine::MainThreadQueue queue;
    // Declared after the queue it posts to, and so destroyed before it. Keep this order in new
    // tests.
    engine::LeaderboardTransport transport(service.Endpoint(), queue);
    auto recorder = std::make_shared<Recorder>();
    transport.GetTopRankers("Two Color Sphere", 1, recorder);
    // Not drained yet: however long the answer has been waiting, nobody has seen it.
    EXPECT_EQ(recorder->successes, 0);
    drainAll(queue, transport);
    EXPECT_EQ(recorder->successes, 1);
    EXPECT_EQ(recorder->thread, std::this_thread::get_id());
    // The two ASSERTs stop the test before it would dereference an empty optional or take the
    // front of an empty list.
    ASSERT_TRUE(recorder->last.Scores);
    ASSERT_EQ(recorder->last.Scores->size(), 1u);
    // The store is new and the test saves nothing, so this row can only come from setting up the
    // games.
    EXPECT_EQ(recorder->last.Scores->front().UserName, "bottomplayer");
}

TEST(LeaderboardTransport, CallsBeyondTheBoundFailAtOnce) {
    MisbehavingServer slow(MisbehavingServer::Mode::Silent);
    engine::MainThreadQueue queue;
    engine::LeaderboardTransport::Limits limits;
    // Counts waiting calls, not the one being sent: with 2, the first call is in flight, the next
    // two wait and the fourth is refused.
    limits.MaxPending = 2;
    engine::LeaderboardTransport transport(endpointAt(slow.Url()), queue, limits);
    auto inFlight = std::make_shared<Recorder>();
    transport.GetTopRankers("Two Color Sphere", 1, inFlight);
    // The first call must have left the waiting list before more are made. Otherwise it could
    // still take one of the two places, and a call meant to be queued would be refused.
    ASSERT_TRUE(slow.WaitForRequests(1));
    auto queued = std::make_shared<Recorder>();
    auto dropped = std::make_shared<Recorder>();
    transport.GetTopRankers("Two Color Sphere", 1, queued);
    transport.GetTopRankers("Two Color Sphere", 1, queued);
    transport.GetTopRankers("Two Color Sphere", 1, dropped);
    // The refusal also goes through the queue, but needs no worker or server, so a single Drain
    // delivers it while the server is still silent.
    queue.Drain();
    ASSERT_EQ(dropped->errors.size(), 1u);
    EXPECT_NE(dropped->errors[0].find("too many requests"), std::string::npos);
    EXPECT_TRUE(queued->errors.empty());
    slow.Release();
    drainAll(queue, transport);
    // Success or error both count; what matters is that each of the two waiting calls is answered
    // exactly once.
    EXPECT_EQ(queued->errors.size() + static_cast<std::size_t>(queued->successes), 2u);
}

TEST(LeaderboardTransport, NothingIsDeliveredAfterItIsDestroyed) {
    leaderboard_test::ServiceUnderTest service;
    MisbehavingServer slow(MisbehavingServer::Mode::Silent);
    // Lives outside the block so that it outlasts both transports and can still be drained when
    // they are gone.
    engine::MainThreadQueue queue;
    auto answered = std::make_shared<Recorder>();
    auto inFlight = std::make_shared<Recorder>();
    {
        engine::LeaderboardTransport transport(service.Endpoint(), queue);
        transport.GetTopRankers("Two Color Sphere", 1, answered);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (queue.Empty() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
        // Without this check the test could pass with nothing in the queue, having proved nothing.
        ASSERT_FALSE(queue.Empty());  // the answer waits in the queue...
        engine::LeaderboardTransport stuck(endpointAt(slow.Url()), queue);
        stuck.GetTopRankers("Two Color Sphere", 1, inFlight);
        ASSERT_TRUE(slow.WaitForRequests(1));
        // ...and `stuck` is destroyed mid-request: its worker is stopped and joined.
    }
    // The answer queued by the first transport is still in here, but draining it must no longer
    // reach the recorder.
    queue.Drain();
    EXPECT_EQ(answered->successes, 0);
    EXPECT_TRUE(answered->errors.empty());
    EXPECT_EQ(inFlight->successes, 0);
    EXPECT_TRUE(inFlight->errors.empty());
}

TEST(LeaderboardTransport, AnEndlessAnswerIsCutOffAt64KiBAndATricklingOneAtItsDeadline) {
    struct Case {
        MisbehavingServer::Mode mode;
        const char* says;
    };
    const Case cases[] = {
        // The whole answer was read and parsed: 400 MiB took 1.37 GB.
        {MisbehavingServer::Mode::Endless, "The leaderboard service sent an answer larger than 65536 bytes"},
        // Every byte within the read time-out, so the call never ended.
        {MisbehavingServer::Mode::Trickling, "no complete answer arrived within 500 ms"},
    };
    for (const Case& c : cases) {
        MisbehavingServer server(c.mode);
        engine::MainThreadQueue queue;
        engine::LeaderboardTransport::Limits limits;
        // Longer than AnswerTimeout on purpose: a trickling server keeps resetting the wait for
        // the next byte, so only the limit on the whole answer can end the call, and the message
        // must name 500 ms, not 2000.
        limits.ReadTimeout = std::chrono::milliseconds(2000);
        limits.AnswerTimeout = std::chrono::milliseconds(500);
        engine::LeaderboardTransport transport(endpointAt(server.Url()), queue, limits);
        auto recorder = std::make_shared<Recorder>();
        transport.GetTopRankers("Two Color Sphere", 1, recorder);
        drainAll(queue, transport);
        EXPECT_EQ(recorder->successes, 0) << c.says;
        ASSERT_EQ(recorder->errors.size(), 1u) << c.says;
        EXPECT_NE(recorder->errors[0].find(c.says), std::string::npos) << recorder->errors[0];
        server.Release();
        // Far above the 65536-byte cap, because socket buffers accept bytes that the client never
        // reads, and the server may count those as sent.
        EXPECT_LT(server.BytesSent(), 16LL * 1024 * 1024) << "the client stopped reading";
    }
}

TEST(LeaderboardTransport, UnusableEndpointsAreRefusedWithoutNamingKeys) {
    engine::MainThreadQueue queue;
    auto keys = engine::LeaderboardKeys::Generate();
    struct Case {
        const char* name;
        engine::LeaderboardEndpoint endpoint;
        const char* says;
    };
    const Case cases[] = {
        {"no scheme", {"127.0.0.1:8080", keys.ApiKey, keys.SecretKey}, "not an http"},
        {"path after host", {"http://127.0.0.1:8080/x", keys.ApiKey, keys.SecretKey}, "not an http"},
        // A regular expression recursed once per character and overflowed the stack here.
        {"30,000 characters", {"http://" + std::string(30000, 'a'), keys.ApiKey, keys.SecretKey},
         "The leaderboard URL is 30007 characters long, more than the 2048 an address may have"},
        {"port out of range", {"http://127.0.0.1:99999", keys.ApiKey, keys.SecretKey}, "not an http"},
        {"short api key", {"http://127.0.0.1:8080", "abc", keys.SecretKey}, "API key"},
        {"upper-case secret", {"http://127.0.0.1:8080", keys.ApiKey, std::string(64, 'A')}, "secret key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            engine::LeaderboardTransport transport(c.endpoint, queue);
            // Reached only when the constructor did not throw; nothing is sent in any of these
            // cases.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
            // A message that quoted the whole endpoint would fail here.
            EXPECT_EQ(message.find(keys.SecretKey), std::string::npos);
            EXPECT_EQ(message.find(keys.ApiKey), std::string::npos);
        }
    }
}

} // namespace
