/*
 * Runs a real leaderboard server inside the test process and talks to it over HTTP. A store is
 * opened or adopted first, then fresh API keys, a ticket key and the chosen clock go into the
 * options, and only then is the server built and started. Post stamps and signs with the same keys
 * and clock the server was given, so a request without Tampering carries a matching signature.
 * Under a virtual clock the server and the test share one atomic counter, which AdvanceClock moves
 * for both.
 */
#include "tests/leaderboard/ServiceUnderTest.h"

#include <httplib.h>

#include "platform/services/LeaderboardSignature.h"
#include "server/RedisScoreStore.h"
#include "content/ReplaySpheres.h"
#include "server/SolveVerifier.h"
#include "server/SphereGames.h"
#include "server/SqliteScoreStore.h"

namespace leaderboard_test {

using engine::LeaderboardSignature;

std::string BackendName(Backend backend) { return backend == Backend::Sqlite ? "Sqlite" : "Redis"; }

StoreUnderTest::StoreUnderTest(Backend backend) {
    if (backend == Backend::Sqlite) {
        store_ = std::make_shared<leaderboard::SqliteScoreStore>(dir_.File("leaderboard.sqlite"));
    } else {
        redis_ = std::make_unique<testing_support::RedisServer>();
        leaderboard::RedisAddress address;
        address.Port = redis_->Port();
        // store_ is the last member of the class, so it drops its reference before the
        // redis-server and the temporary folder go. Whoever keeps Shared() for longer holds a
        // store without its backend.
        store_ = std::make_shared<leaderboard::RedisScoreStore>(address);
    }
}

std::string Answer::ErrorCode() const {
    // No HTTP answer leaves a null body and unparsable text leaves a discarded one; neither is an
    // object, so both give "". The contains checks must come first, as a const operator[] may not
    // be asked for a missing key.
    if (body.is_object() && body.contains("error") && body["error"].is_object() &&
        body["error"].contains("code") && body["error"]["code"].is_string()) {
        return body["error"]["code"].get<std::string>();
    }
    return "";
}

namespace {
// Built once, on the first test's thread: spheres are scene content and slow to build.
std::shared_ptr<leaderboard::SolveVerifier> sharedVerifier() {
    static auto verifier = std::make_shared<leaderboard::SolveVerifier>(content::ReplaySpheres(), 2);
    return verifier;
}
void verifySolves(leaderboard::ServerOptions& options, bool verifiedOnly) {
    options.Solves.Verifier = sharedVerifier();
    // A key made anew for each service; the constructors copy it out of the options so that
    // TicketKey() can hand it to tests.
    options.Solves.TicketKey = engine::LeaderboardKeys::Generate().SecretKey;
    options.Solves.TicketLifetime = ServiceUnderTest::TicketLifetime;
    options.VerifiedOnly = verifiedOnly;
    // The forgery test searches the log for refusal reasons, so it needs a service built with
    // verifiedOnly.
    options.LogRefusals = verifiedOnly;
}
} // namespace

ServiceUnderTest::ServiceUnderTest(Backend backend, bool setUpSphereGames, ServiceClock clock,
                                   const leaderboard::HttpLimits& limits, int threads, bool verifiedOnly)
    : store_(backend), keys_(engine::LeaderboardKeys::Generate()) {
    if (setUpSphereGames) leaderboard::SphereGames::SetUp(store_.Store());
    leaderboard::ServerOptions options;
    verifySolves(options, verifiedOnly);
    ticketKey_ = options.Solves.TicketKey;
    options.ApiKey = keys_.ApiKey;
    options.SecretKey = keys_.SecretKey;
    options.Threads = threads;
    options.IoThreads = 0;  // as `serve` runs: answered on the I/O threads
    options.Limits = limits;
    if (clock != ServiceClock::System) {
        // Virtual starts at the same second in each run: after AdvanceClock(600) the service reads
        // 1'900'000'600.
        virtualNow_ = std::make_shared<std::atomic<std::int64_t>>(
            clock == ServiceClock::Virtual ? 1'900'000'000 : LeaderboardSignature::UnixSecondsNow());
        // The lambda holds its own reference to the counter. It is atomic because server threads
        // load it while the test's thread adds to it.
        options.Clock = [now = virtualNow_] { return now->load(); };
    }
    server_ = std::make_unique<leaderboard::LeaderboardServer>(options, store_.Shared());
    server_->Start();
}

ServiceUnderTest::ServiceUnderTest(std::shared_ptr<leaderboard::ScoreStore> store, int threads, bool verifiedOnly,
                                   ServiceClock clock)
    : store_(std::move(store)), keys_(engine::LeaderboardKeys::Generate()) {
    // Unconditional here, unlike in the other constructor; this one also leaves options.Limits at
    // its default.
    leaderboard::SphereGames::SetUp(store_.Store());
    leaderboard::ServerOptions options;
    verifySolves(options, verifiedOnly);
    ticketKey_ = options.Solves.TicketKey;
    if (clock != ServiceClock::System) {
        virtualNow_ = std::make_shared<std::atomic<std::int64_t>>(
            clock == ServiceClock::Virtual ? 1'900'000'000 : LeaderboardSignature::UnixSecondsNow());
        options.Clock = [now = virtualNow_] { return now->load(); };
    }
    options.ApiKey = keys_.ApiKey;
    options.SecretKey = keys_.SecretKey;
    options.Threads = threads;
    options.IoThreads = 0;  // as `serve` runs: answered on the I/O threads
    server_ = std::make_unique<leaderboard::LeaderboardServer>(options, store_.Shared());
    server_->Start();
}

ServiceUnderTest::~ServiceUnderTest() { StopServer(); }

std::int64_t ServiceUnderTest::Now() const {
    return virtualNow_ ? virtualNow_->load() : LeaderboardSignature::UnixSecondsNow();
}

void ServiceUnderTest::AdvanceClock(std::int64_t seconds) {
    // Does nothing under the system clock, so a test that needs time to pass must pick one of the
    // virtual clocks.
    if (virtualNow_) virtualNow_->fetch_add(seconds);
}

void ServiceUnderTest::StopServer() {
    // The server object is kept, so the destructor calls Stop again after a test has called it;
    // Stop has to bear the second call.
    if (server_) server_->Stop();
}

std::string ServiceUnderTest::SignedHeaders(const std::string& path, const std::string& body) {
    const std::int64_t timestamp = Now();
    const std::string nonce = LeaderboardSignature::NewNonce();
    // Signed for POST only. The blank line that ends an HTTP header block is left to the caller.
    return std::string(LeaderboardSignature::ApiKeyHeader) + ": " + keys_.ApiKey + "\r\n" +
           LeaderboardSignature::TimestampHeader + ": " + std::to_string(timestamp) + "\r\n" +
           LeaderboardSignature::NonceHeader + ": " + nonce + "\r\n" + LeaderboardSignature::SignatureHeader +
           ": " + LeaderboardSignature::Sign(keys_.SecretKey, "POST", path, keys_.ApiKey, timestamp, nonce, body) +
           "\r\n";
}

Answer ServiceUnderTest::Post(const std::string& path, const std::string& body, const Tampering& t) {
    // Replaced values are signed too, so a changed timestamp or nonce still has a matching
    // signature. A foreign secretKey or a differing sentBody is what makes it wrong.
    const std::string apiKey = t.apiKey.value_or(keys_.ApiKey);
    const std::string secret = t.secretKey.value_or(keys_.SecretKey);
    const std::int64_t timestamp = t.timestamp.value_or(Now());
    const std::string nonce = t.nonce.value_or(LeaderboardSignature::NewNonce());
    httplib::Headers headers;
    if (!t.unsigned_) {
        headers = {
            {LeaderboardSignature::ApiKeyHeader, apiKey},
            {LeaderboardSignature::TimestampHeader, std::to_string(timestamp)},
            {LeaderboardSignature::NonceHeader, nonce},
            {LeaderboardSignature::SignatureHeader,
             LeaderboardSignature::Sign(secret, "POST", path, apiKey, timestamp, nonce, body)},
        };
    }
    httplib::Client client(Url());
    client.set_read_timeout(std::chrono::seconds(10));
    auto result = client.Post(path.c_str(), headers, t.sentBody.value_or(body), "application/json");
    Answer answer;
    if (!result) return answer;
    answer.status = result->status;
    // With exceptions off, a body that is not JSON becomes a discarded value instead of throwing
    // in the middle of a test.
    answer.body = nlohmann::json::parse(result->body, nullptr, false);
    return answer;
}

} // namespace leaderboard_test
