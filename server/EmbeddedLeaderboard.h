#pragma once
// The game's leaderboard when no service is configured: with no leaderboard URL in the
// settings, this same service runs inside the game on a loopback port, keeping its SQLite
// file in the data folder, with every level's games set up. Its keys come from the settings; on
// the first run they are generated and written into the settings file. With a URL in the
// settings, nothing runs here and the settings' URL and keys are used.
//
// Start returns at once with the service listening; the score file is opened and the games
// set up on a thread of its own, and requests that come before that wait for it.
//
// Start it before the scene is built and keep it until the engine has shut down:
//   leaderboard::EmbeddedLeaderboard leaderboard;
//   LeaderboardClient::UseEndpoint(leaderboard.Start(settings, engine::DataDirectory::Path()));
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/ReplaySphere.h"
#include "platform/services/LeaderboardTransport.h"
#include "platform/services/Settings.h"

namespace leaderboard {

class LeaderboardServer;
class DeferredScoreStore;

class EmbeddedLeaderboard {
public:
    static constexpr const char* DatabaseFileName = "leaderboard.sqlite";

    EmbeddedLeaderboard();
    EmbeddedLeaderboard(const EmbeddedLeaderboard&) = delete;
    EmbeddedLeaderboard& operator=(const EmbeddedLeaderboard&) = delete;
    ~EmbeddedLeaderboard();

    // Where the game's client should connect, or nothing (logged) when there is no usable
    // leaderboard: a URL without well-formed keys, or an in-process service that failed.
    // With `spheres`, the service checks solves and takes scores only as verified solves;
    // its ticket key comes from the secret key, so a game continued after a restart still
    // verifies. Without, direct saves are taken as before (tools and previews).
    std::optional<engine::LeaderboardEndpoint> Start(engine::Settings& settings,
                                                     const std::string& dataDirectory,
                                                     const ReplaySphereFactory& spheres = {});
    // The key that signs this service's solve tickets, made from its secret key.
    static std::string TicketKeyFor(const std::string& secretKey);
    void Stop();

    bool Running() const { return server_ != nullptr; }
    std::string DatabasePath() const { return databasePath_; }
    // Waits until the score file is open and the games are set up; false when that failed
    // (logged) or nothing runs here.
    bool WaitUntilReady();

private:
    std::shared_ptr<DeferredScoreStore> store_;
    std::thread opener_;
    std::unique_ptr<LeaderboardServer> server_;
    std::string databasePath_;
};

} // namespace leaderboard
