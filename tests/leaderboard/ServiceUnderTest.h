#pragma once
// A real leaderboard service on a loopback port for one test, over SQLite in a temporary
// folder or over a redis-server of its own, plus signed raw requests to it.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/services/LeaderboardKeys.h"
#include "platform/services/LeaderboardTransport.h"
#include "server/LeaderboardServer.h"
#include "server/ScoreStore.h"
#include "tests/support/RedisServer.h"
#include "tests/support/TempDirectory.h"

namespace leaderboard_test {

enum class Backend { Sqlite, Redis };
std::string BackendName(Backend backend);

// Opens a store of the given kind, starting redis-server when needed.
class StoreUnderTest {
public:
    explicit StoreUnderTest(Backend backend);
    // A store made elsewhere (a Redis Cluster's, say).
    explicit StoreUnderTest(std::shared_ptr<leaderboard::ScoreStore> store) : store_(std::move(store)) {}
    leaderboard::ScoreStore& Store() { return *store_; }
    std::shared_ptr<leaderboard::ScoreStore> Shared() { return store_; }
    testing_support::RedisServer* Redis() { return redis_.get(); }
    const std::string& Directory() const { return dir_.Path(); }

private:
    testing_support::TempDirectory dir_;
    std::unique_ptr<testing_support::RedisServer> redis_;
    std::shared_ptr<leaderboard::ScoreStore> store_;
};

struct Answer {
    int status = 0;  // 0: no HTTP answer at all
    nlohmann::json body;
    std::string ErrorCode() const;
};

// What a hand-made request changes from a correctly signed one.
struct Tampering {
    std::optional<std::string> apiKey;
    std::optional<std::string> secretKey;
    std::optional<std::int64_t> timestamp;
    std::optional<std::string> nonce;
    std::optional<std::string> sentBody;  // body sent instead of the one signed
    bool unsigned_ = false;
};

// Which clock the service judges request timestamps by: the system's, as the game's client
// signs with it, or one that stands still until the test moves it.
// VirtualFromNow starts at the system's time, so the game's own client can sign against
// it, and then moves only when the test moves it (by less than the clock tolerance).
enum class ServiceClock { System, Virtual, VirtualFromNow };

class ServiceUnderTest {
public:
    // Every service checks solves on the game's spheres; `verifiedOnly` refuses direct saves.
    explicit ServiceUnderTest(Backend backend = Backend::Sqlite, bool setUpSphereGames = true,
                              ServiceClock clock = ServiceClock::System,
                              const leaderboard::HttpLimits& limits = {}, int threads = 4,
                              bool verifiedOnly = false);
    // The service over a store made elsewhere, its nine games set up.
    ServiceUnderTest(std::shared_ptr<leaderboard::ScoreStore> store, int threads, bool verifiedOnly = false,
                     ServiceClock clock = ServiceClock::System);

    // How long the tests' tickets stay good.
    static constexpr std::chrono::seconds TicketLifetime{24 * 3600};
    ~ServiceUnderTest();

    // The service's time in Unix seconds; hand-made requests are stamped with it.
    std::int64_t Now() const;
    void AdvanceClock(std::int64_t seconds);

    leaderboard::ScoreStore& Store() { return store_.Store(); }
    testing_support::RedisServer* Redis() { return store_.Redis(); }
    const engine::LeaderboardKeys& Keys() const { return keys_; }
    // The key the service signs its solve tickets with.
    const std::string& TicketKey() const { return ticketKey_; }
    std::string Url() const { return server_->Url(); }
    int Port() const { return server_->Port(); }
    leaderboard::LeaderboardServer& Server() { return *server_; }
    // The headers of a correctly signed request, as "Name: value\r\n" lines.
    std::string SignedHeaders(const std::string& path, const std::string& body);
    engine::LeaderboardEndpoint Endpoint() const { return {Url(), keys_.ApiKey, keys_.SecretKey}; }

    Answer Post(const std::string& path, const std::string& body, const Tampering& tampering = {});
    Answer Post(const std::string& path, const nlohmann::json& body, const Tampering& tampering = {}) {
        return Post(path, body.dump(), tampering);
    }

    void StopServer();

private:
    StoreUnderTest store_;
    engine::LeaderboardKeys keys_;
    std::string ticketKey_;
    // Empty: the system clock.
    std::shared_ptr<std::atomic<std::int64_t>> virtualNow_;
    std::unique_ptr<leaderboard::LeaderboardServer> server_;
};

} // namespace leaderboard_test
