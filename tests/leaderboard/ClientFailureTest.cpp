// A service that is down, too slow or answering nonsense: each call's failure handler
// writes "Exception : " and the reason to the service log, nothing completes, and the
// game's frames go on meanwhile.
#include <gtest/gtest.h>

#include "core/Sphere.h"
#include "tests/leaderboard/ClientFixture.h"
#include "tests/leaderboard/MisbehavingServer.h"
#include "tests/leaderboard/ServiceUnderTest.h"

namespace {

using leaderboard_test::MisbehavingServer;
using Container = LeaderboardClient::StatisticsContainer;

engine::LeaderboardEndpoint endpointAt(const std::string& url) {
    auto keys = engine::LeaderboardKeys::Generate();
    return {url, keys.ApiKey, keys.SecretKey};
}

engine::LeaderboardTransport::Limits quickLimits() {
    engine::LeaderboardTransport::Limits limits;
    limits.ConnectTimeout = std::chrono::milliseconds(500);
    limits.ReadTimeout = std::chrono::milliseconds(300);
    return limits;
}

class ClientFailureTest : public leaderboard_test::ClientFixture {
protected:
    // Makes every kind of call once; returns how many completions ran.
    int callEverything() {
        int completions = 0;
        client->SendNewUser("Player", 0);
        client->SendUserTimeAndMoves("Player", 0, 30.0f, 40, [&] { ++completions; });
        client->RequestStatistics("Player", 0, true, [&](Container) { ++completions; });
        const int framesWhileWaiting = Settle();
        EXPECT_GT(framesWhileWaiting, 1);
        return completions;
    }

    void expectOnlyExceptions(int count, const std::string& reason) {
        auto lines = log.Lines();
        EXPECT_EQ(static_cast<int>(lines.size()), count);
        for (const auto& line : lines) {
            EXPECT_EQ(line.text.rfind("Exception : ", 0), 0u) << line.text;
            EXPECT_NE(line.text.find(reason), std::string::npos) << line.text;
        }
    }
};

TEST_F(ClientFailureTest, ServiceDown) {
    StartGame(endpointAt(leaderboard_test::UnusedLoopbackUrl()), quickLimits());
    EXPECT_EQ(callEverything(), 0);
    // One registration, two halves, five queries.
    expectOnlyExceptions(8, "Could not reach the leaderboard service");
}

TEST_F(ClientFailureTest, ServiceTooSlow) {
    MisbehavingServer slow(MisbehavingServer::Mode::Silent);
    StartGame(endpointAt(slow.Url()), quickLimits());
    int completions = 0;
    client->RequestStatistics("", 0, false, [&](Container) { ++completions; });
    // The frame loop keeps running while the service sits on the first query.
    ASSERT_TRUE(slow.WaitForRequests(1));
    for (int i = 0; i < 10; ++i) game->Frame();
    Settle();
    slow.Release();
    EXPECT_EQ(completions, 0);
    expectOnlyExceptions(3, "no complete answer arrived in time");
}

TEST_F(ClientFailureTest, FramesAndShutdownNeverWaitForTheService) {
    MisbehavingServer slow(MisbehavingServer::Mode::Silent);
    engine::LeaderboardTransport::Limits patient;
    patient.ReadTimeout = std::chrono::seconds(60);
    StartGame(endpointAt(slow.Url()), patient);
    int completions = 0;
    client->RequestStatistics("", 0, false, [&](Container) { ++completions; });
    ASSERT_TRUE(slow.WaitForRequests(1));
    // A frame that waited for the service would return only with an answer.
    for (int i = 0; i < 10; ++i) game->Frame();
    EXPECT_EQ(client->ScoreBoard()->Outstanding(), 3);
    // Closing the game breaks off the request in flight instead of sitting it out.
    StopGame();
    slow.Release();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(log.Lines().empty()) << log.All();
}

struct GarbageCase {
    const char* name;
    MisbehavingServer::Mode mode;
};

TEST_F(ClientFailureTest, ServiceAnsweringGarbage) {
    for (auto c : {GarbageCase{"not json", MisbehavingServer::Mode::NotJson},
                   GarbageCase{"wrong shape", MisbehavingServer::Mode::WrongShape}}) {
        SCOPED_TRACE(c.name);
        log.Clear();
        MisbehavingServer garbage(c.mode);
        StartGame(endpointAt(garbage.Url()), quickLimits());
        EXPECT_EQ(callEverything(), 0);
        expectOnlyExceptions(8, "could not be read");
        StopGame();
    }
}

// World best time "-153722867280912:-55" came from narrowing such a score to float.
TEST_F(ClientFailureTest, AScoreNoGameCouldSendIsAFailedQueryNotAShownTime) {
    for (auto c : {GarbageCase{"1e308", MisbehavingServer::Mode::HugeScore},
                   GarbageCase{"-1e308", MisbehavingServer::Mode::HugeNegativeScore}}) {
        SCOPED_TRACE(c.name);
        log.Clear();
        MisbehavingServer garbage(c.mode);
        StartGame(endpointAt(garbage.Url()), quickLimits());
        int statistics = 0;
        client->RequestStatistics("Player", 0, true, [&](Container) { ++statistics; });
        Settle();
        EXPECT_EQ(statistics, 0);
        expectOnlyExceptions(1, "The leaderboard service sent a best time score out of range");
        StopGame();
    }
    EXPECT_EQ(LeaderboardClient::WorldBestTimeFromScore(1e308), 0.0f);
    EXPECT_EQ(LeaderboardClient::WorldBestTimeFromScore(-1e308), LeaderboardClient::TimeMod);
}

TEST_F(ClientFailureTest, ServiceRefusingTheKeys) {
    leaderboard_test::ServiceUnderTest service;
    StartGame(endpointAt(service.Url()), quickLimits());  // keys the service never issued
    EXPECT_EQ(callEverything(), 0);
    expectOnlyExceptions(8, "refused the request (HTTP 401): The API key is not known");
    StopGame();
}

TEST_F(ClientFailureTest, ExceptionsStaySilentWithoutDebugOutput) {
    engine::LeaderboardLog::SetDebug(false);
    StartGame(endpointAt(leaderboard_test::UnusedLoopbackUrl()), quickLimits());
    EXPECT_EQ(callEverything(), 0);
    EXPECT_TRUE(log.Lines().empty()) << log.All();
}

} // namespace
