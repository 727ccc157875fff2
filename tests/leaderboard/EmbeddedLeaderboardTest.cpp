// With no leaderboard URL set, the game runs the service itself; with one, it uses it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "platform/services/LeaderboardKeys.h"
#include "platform/services/Settings.h"
#include "server/EmbeddedLeaderboard.h"
#include "server/SqliteScoreStore.h"
#include "tests/leaderboard/ClientFixture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

namespace {

using engine::Settings;
using leaderboard::EmbeddedLeaderboard;
using Container = LeaderboardClient::StatisticsContainer;

// Runs the embedded leaderboard against a settings file and data folder of the test's own, and
// checks the endpoint Start returns, what was stored and what was logged. A test loads Settings,
// hands them to Start, and where it plays, passes the endpoint to StartGame so that the client's
// calls go to that service. Settings are loaded after the environment is arranged, and the game is
// stopped while the service object still exists. Runs within one test share the files on disk,
// which is how keys and scores are followed from one run to the next.
class EmbeddedLeaderboardTest : public leaderboard_test::ClientFixture {
protected:
    // A URL set in the shell that runs the tests would send Start down the configured path, so the
    // three variables are cleared before the test body loads any settings.
    void SetUp() override {
        ClientFixture::SetUp();
        for (auto key : {Settings::Key::LeaderboardUrl, Settings::Key::LeaderboardApiKey,
                         Settings::Key::LeaderboardSecretKey}) {
            environment.Unset(Settings::EnvironmentVariable(key));
        }
    }

    testing_support::ScopedEnvironment environment;
    // googletest builds a new fixture for each test, so the settings file and the database are
    // absent at the start of each.
    testing_support::TempDirectory data;
};

TEST_F(EmbeddedLeaderboardTest, FirstRunGeneratesKeysAndServesTheNineGames) {
    Settings settings = Settings::Load(data.File("settings.json"));
    EmbeddedLeaderboard embedded;
    auto endpoint = embedded.Start(settings, data.Path());
    ASSERT_TRUE(endpoint);
    EXPECT_TRUE(embedded.Running());
    // rfind with position 0 matches only at the front, so this checks the prefix and leaves the
    // port open.
    EXPECT_EQ(endpoint->Url.rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_TRUE(engine::LeaderboardKeys::IsWellFormed(endpoint->ApiKey));
    EXPECT_TRUE(engine::LeaderboardKeys::IsWellFormed(endpoint->SecretKey));
    EXPECT_EQ(embedded.DatabasePath(), data.File("leaderboard.sqlite"));
    EXPECT_TRUE(embedded.WaitUntilReady());

    // The keys went into the settings file, readable by its owner only; the log never saw them.
    Settings reread = Settings::Load(data.File("settings.json"));
    EXPECT_EQ(reread.LeaderboardApiKey(), endpoint->ApiKey);
    EXPECT_EQ(reread.LeaderboardSecretKey(), endpoint->SecretKey);
    // The URL stays empty in the file. Were the loopback address stored, the next run would take
    // it for a configured service and start none itself.
    EXPECT_TRUE(reread.LeaderboardUrl().empty());
    struct stat info{};
    ASSERT_EQ(::stat(data.File("settings.json").c_str(), &info), 0);
    // The mask drops the file type bits from st_mode; 0600 is read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(log.Contains(endpoint->SecretKey));
    EXPECT_FALSE(log.Contains(endpoint->ApiKey));

    // The game's client reaches it and finds the operator's entries in place.
    StartGame(endpoint);
    client->SendNewUser("Local", 2);
    Settle();
    std::vector<Container> received;
    client->RequestStatistics("", 2, false, [&](Container c) { received.push_back(c); });
    Settle();
    ASSERT_EQ(received.size(), 1u);
    // A new user counts as a player before any win, hence 1 and 0.
    EXPECT_EQ(received[0].Players, 1);
    EXPECT_EQ(received[0].Winners, 0);
    StopGame();
}

TEST_F(EmbeddedLeaderboardTest, LaterRunsKeepTheKeysAndTheScores) {
    std::string apiKey;
    {
        // The block is the first run: its settings and service are destroyed at the closing brace,
        // so the second run has only the files to go on.
        Settings settings = Settings::Load(data.File("settings.json"));
        EmbeddedLeaderboard embedded;
        auto endpoint = embedded.Start(settings, data.Path());
        ASSERT_TRUE(endpoint);
        apiKey = endpoint->ApiKey;
        StartGame(endpoint);
        client->SendNewUser("Returning", 0);
        Settle();
        StopGame();
    }
    Settings settings = Settings::Load(data.File("settings.json"));
    EmbeddedLeaderboard embedded;
    auto endpoint = embedded.Start(settings, data.Path());
    ASSERT_TRUE(endpoint);
    EXPECT_EQ(endpoint->ApiKey, apiKey);
    StartGame(endpoint);
    std::vector<Container> received;
    // This run sends no new user, so the one player counted below must come from the database the
    // first run left.
    client->RequestStatistics("", 0, false, [&](Container c) { received.push_back(c); });
    Settle();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Players, 1);
    StopGame();
}

// A mistyped key in the environment must not make the game generate new keys and write
// them over the ones the file holds: the scores kept under those keys would be lost.
TEST_F(EmbeddedLeaderboardTest, AMalformedKeyInTheEnvironmentKeepsTheFilesKeys) {
    engine::LeaderboardEndpoint first;
    {
        Settings settings = Settings::Load(data.File("settings.json"));
        EmbeddedLeaderboard embedded;
        auto endpoint = embedded.Start(settings, data.Path());
        ASSERT_TRUE(endpoint);
        first = *endpoint;
    }
    // Set only after the first run has stored well-formed keys, so the file and the environment
    // now disagree.
    environment.Set("ZORVEK_LEADERBOARD_API_KEY", "abc");
    Settings settings = Settings::Load(data.File("settings.json"));
    EmbeddedLeaderboard embedded;
    auto endpoint = embedded.Start(settings, data.Path());
    ASSERT_TRUE(endpoint);
    EXPECT_EQ(endpoint->ApiKey, first.ApiKey);
    EXPECT_EQ(endpoint->SecretKey, first.SecretKey);
    EXPECT_TRUE(log.Contains("ZORVEK_LEADERBOARD_API_KEY")) << log.All();
    // Removed before the reread, so that the keys compared below are the file's own and not
    // affected by the variable.
    environment.Unset("ZORVEK_LEADERBOARD_API_KEY");
    Settings reread = Settings::Load(data.File("settings.json"));
    EXPECT_EQ(reread.LeaderboardApiKey(), first.ApiKey);
    EXPECT_EQ(reread.LeaderboardSecretKey(), first.SecretKey);
}

TEST_F(EmbeddedLeaderboardTest, AScoreFileThatCannotBeMadeFailsEachCallButNotTheStart) {
    // A plain file where the data folder should be: the score file cannot be created.
    std::ofstream(data.File("not-a-folder")) << "";
    // The settings file sits in the real folder and can still be written; only the data folder
    // given to Start is unusable.
    Settings settings = Settings::Load(data.File("settings.json"));
    EmbeddedLeaderboard embedded;
    auto endpoint = embedded.Start(settings, data.File("not-a-folder"));
    ASSERT_TRUE(endpoint);
    EXPECT_FALSE(embedded.WaitUntilReady());
    EXPECT_TRUE(log.Contains("cannot keep scores"));

    // Start has already logged its failure; clearing leaves only the lines of the request below to
    // be counted.
    log.Clear();
    StartGame(endpoint);
    int completions = 0;
    client->RequestStatistics("", 1, false, [&](Container) { ++completions; });
    Settle();
    // A failed request never calls back, so the caller gets no container, not even one of zeros.
    EXPECT_EQ(completions, 0);
    // The three queries each fail as storage that is unavailable.
    int exceptions = 0;
    for (const auto& line : log.Lines()) {
        if (line.text.rfind("Exception : ", 0) != 0) continue;
        ++exceptions;
        EXPECT_NE(line.text.find("HTTP 503"), std::string::npos) << line.text;
    }
    EXPECT_EQ(exceptions, 3) << log.All();
    StopGame();
}

TEST_F(EmbeddedLeaderboardTest, AConfiguredUrlIsUsedAndNothingRunsHere) {
    auto keys = engine::LeaderboardKeys::Generate();
    environment.Set(Settings::EnvironmentVariable(Settings::Key::LeaderboardUrl), "http://127.0.0.1:9");
    environment.Set(Settings::EnvironmentVariable(Settings::Key::LeaderboardApiKey), keys.ApiKey);
    environment.Set(Settings::EnvironmentVariable(Settings::Key::LeaderboardSecretKey), keys.SecretKey);
    Settings settings = Settings::Load(data.File("settings.json"));
    EmbeddedLeaderboard embedded;
    auto endpoint = embedded.Start(settings, data.Path());
    ASSERT_TRUE(endpoint);
    // Start hands back the configured address without running a service, and the test makes no
    // call to it.
    EXPECT_FALSE(embedded.Running());
    EXPECT_EQ(endpoint->Url, "http://127.0.0.1:9");
    EXPECT_EQ(endpoint->SecretKey, keys.SecretKey);
}

TEST_F(EmbeddedLeaderboardTest, AnOverlongAddressIsRefusedNamingWhereItWasSet) {
    auto keys = engine::LeaderboardKeys::Generate();
    const std::string overlong = "http://" + std::string(30000, 'a');
    // The file case goes first, because the variable set in the second pass stays set from then
    // on.
    for (bool fromEnvironment : {false, true}) {
        SCOPED_TRACE(fromEnvironment ? "environment" : "file");
        log.Clear();
        if (fromEnvironment) environment.Set(Settings::EnvironmentVariable(Settings::Key::LeaderboardUrl), overlong);
        Settings settings = Settings::Load(data.File("settings.json"));
        if (!fromEnvironment) settings.Set(Settings::Key::LeaderboardUrl, overlong);
        settings.Set(Settings::Key::LeaderboardApiKey, keys.ApiKey);
        settings.Set(Settings::Key::LeaderboardSecretKey, keys.SecretKey);
        EmbeddedLeaderboard embedded;
        EXPECT_FALSE(embedded.Start(settings, data.Path()));
        const std::string says = "The leaderboard URL is 30007 characters long, more than the 2048 an address may have (set by " +
                                 std::string(fromEnvironment ? "ZORVEK_LEADERBOARD_URL" : "\"leaderboardUrl\" in " + settings.Path()) +
                                 "); online statistics are off.";
        EXPECT_EQ(log.Errors(), std::vector<std::string>{says});
        EXPECT_LT(log.All().size(), 1000u) << "the address is not copied into the log";
    }
}

// Keys are generated only for the service the game runs itself. With a URL but no keys, Start
// returns no endpoint and does not fall back to the embedded service.
TEST_F(EmbeddedLeaderboardTest, AConfiguredUrlWithoutKeysTurnsStatisticsOff) {
    environment.Set(Settings::EnvironmentVariable(Settings::Key::LeaderboardUrl), "http://127.0.0.1:9");
    Settings settings = Settings::Load(data.File("settings.json"));
    EmbeddedLeaderboard embedded;
    EXPECT_FALSE(embedded.Start(settings, data.Path()));
    EXPECT_FALSE(embedded.Running());
    EXPECT_TRUE(log.Contains("online statistics are off"));
}

} // namespace
