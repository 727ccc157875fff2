/*
 * Decides where the game's leaderboard client connects. With an address in the settings, Start
 * checks it and the keys and starts nothing. Otherwise it makes sure there are keys, starts a
 * server on the loopback interface, and leaves opening the database to a thread that hands the
 * store over through a promise. Requests meanwhile block in the DeferredScoreStore, which holds
 * the matching future. Stop takes this down in order and also runs at the beginning of Start,
 * after a failed start and on destruction.
 */
#include "server/EmbeddedLeaderboard.h"

#include <exception>
#include <future>

#include "platform/services/LeaderboardAddress.h"
#include "platform/services/LeaderboardKeys.h"
#include "platform/services/Log.h"
#include "server/DeferredScoreStore.h"
#include "server/LeaderboardServer.h"
#include "platform/services/LeaderboardSignature.h"
#include "server/SolveVerifier.h"
#include "server/SphereGames.h"
#include "server/SqliteScoreStore.h"

namespace leaderboard {

using engine::LeaderboardKeys;
using engine::Log;
using engine::Settings;

EmbeddedLeaderboard::EmbeddedLeaderboard() = default;

EmbeddedLeaderboard::~EmbeddedLeaderboard() { Stop(); }

// May be called at any point, even twice or before Start, since each step accepts that there is
// nothing to end. databasePath_ keeps its last value.
void EmbeddedLeaderboard::Stop() {
    // Requests may be waiting for the opening, so it ends before the server stops.
    if (opener_.joinable()) opener_.join();
    server_.reset();
    store_.reset();
}

bool EmbeddedLeaderboard::WaitUntilReady() {
    // Blocks until the opener thread has delivered a store or an error; without a store it returns
    // false at once.
    return store_ && store_->Wait() != nullptr;
}

std::string EmbeddedLeaderboard::TicketKeyFor(const std::string& secretKey) {
    // The key depends on this label as well as on the secret key, so changing the text makes
    // tickets signed earlier stop matching.
    return engine::LeaderboardSignature::HmacSha256Hex(secretKey, "zorveks-sphere solve tickets");
}

std::optional<engine::LeaderboardEndpoint> EmbeddedLeaderboard::Start(Settings& settings,
                                                                      const std::string& dataDirectory,
                                                                      const ReplaySphereFactory& spheres) {
    // A second Start must join the old opener first: assigning to a std::thread that is still
    // joinable ends the program.
    Stop();
    engine::LeaderboardEndpoint endpoint{settings.LeaderboardUrl(), settings.LeaderboardApiKey(),
                                         settings.LeaderboardSecretKey()};
    const bool keysUsable = LeaderboardKeys::IsWellFormed(endpoint.ApiKey) &&
                            LeaderboardKeys::IsWellFormed(endpoint.SecretKey);
    if (!endpoint.Url.empty()) {
        std::string why;
        if (!engine::ReadLeaderboardAddress(endpoint.Url, &why)) {
            // The log names the place to correct: the environment variable when it overrides the
            // setting, otherwise the entry in the settings file.
            const std::string source =
                settings.IsOverridden(Settings::Key::LeaderboardUrl)
                    ? std::string(Settings::EnvironmentVariable(Settings::Key::LeaderboardUrl))
                    : "\"" + std::string(Settings::FileKey(Settings::Key::LeaderboardUrl)) + "\" in " + settings.Path();
            Log::Error(why + " (set by " + source + "); online statistics are off.");
            return std::nullopt;
        }
        // Keys for a configured service cannot be made up here, because that service issued them.
        if (!keysUsable) {
            Log::Error("The leaderboard at " + endpoint.Url +
                       " needs the API key and secret key it issued (64 hexadecimal characters each) "
                       "in the settings; online statistics are off.");
            return std::nullopt;
        }
        return endpoint;
    }

    // One malformed key replaces both. The endpoint takes the new pair before the save, so a
    // failed save still leaves a working leaderboard for this run.
    if (!keysUsable) {
        LeaderboardKeys keys = LeaderboardKeys::Generate();
        endpoint.ApiKey = keys.ApiKey;
        endpoint.SecretKey = keys.SecretKey;
        settings.Set(Settings::Key::LeaderboardApiKey, keys.ApiKey);
        settings.Set(Settings::Key::LeaderboardSecretKey, keys.SecretKey);
        if (settings.Save()) {
            Log::Info("Generated keys for the built-in leaderboard and saved them in " + settings.Path());
        } else {
            Log::Error("The built-in leaderboard's new keys could not be saved; they last for this run only.");
        }
    }

    std::string path = dataDirectory;
    // "data" and "data/" both give "data/leaderboard.sqlite"; an empty directory leaves the bare
    // file name, relative to the working directory.
    if (!path.empty() && path.back() != '/') path += '/';
    path += DatabaseFileName;
    // Declared outside the try block because the opener thread takes it over further down.
    std::promise<std::shared_ptr<ScoreStore>> opened;
    try {
        auto store = std::make_shared<DeferredScoreStore>(opened.get_future().share());
        ServerOptions options;
        options.Host = "127.0.0.1";
        // Port 0 lets the system pick a free port, so the URL is read from the server after it has
        // started.
        options.Port = 0;
        options.ApiKey = endpoint.ApiKey;
        options.SecretKey = endpoint.SecretKey;
        options.Threads = 2;
        if (spheres) {
            options.Solves.TicketKey = TicketKeyFor(endpoint.SecretKey);
            options.Solves.Verifier = std::make_shared<SolveVerifier>(spheres, 1);
            options.VerifiedOnly = true;
            options.LogRefusals = true;
        }
        auto server = std::make_unique<LeaderboardServer>(options, store);
        server->Start();
        endpoint.Url = server->Url();
        // The members are set only when nothing can fail any more in this block, so a failed start
        // leaves no half-built server behind.
        store_ = std::move(store);
        server_ = std::move(server);
        databasePath_ = path;
    } catch (const std::exception& error) {
        Log::Error(std::string("The built-in leaderboard could not start (") + error.what() +
                   "); online statistics are off.");
        Stop();
        return std::nullopt;
    }
    // The promise can only be moved, and fulfilling it changes it, hence the move capture and
    // `mutable`. The path is copied because the thread outlives this call.
    opener_ = std::thread([opened = std::move(opened), path]() mutable {
        try {
            auto store = std::make_shared<SqliteScoreStore>(path);
            SphereGames::SetUp(*store);
            // Delivered after SetUp, so a waiting request does not meet a store whose games are
            // still missing.
            opened.set_value(std::move(store));
        } catch (const std::exception& error) {
            Log::Error("The built-in leaderboard cannot keep scores in " + path + " (" + error.what() +
                       "); online statistics are off.");
            // Start may have returned its endpoint long before this. The server keeps listening,
            // and the stored exception makes each call to the store fail as unavailable instead of
            // waiting forever.
            opened.set_exception(std::current_exception());
        }
    });
    Log::Info("The built-in leaderboard is running at " + endpoint.Url + " with its scores in " + path);
    return endpoint;
}

} // namespace leaderboard
