#pragma once
// The leaderboard service over HTTP: signed JSON requests to save a score, get a user's
// ranking and get the top rankers (paths and bodies in LeaderboardProtocol.h). The server
// keeps nothing between requests; everything lives in the store, so several servers can
// share one store behind one address.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/HttpFront.h"
#include "server/ScoreStore.h"
#include "server/ServiceRequestBody.h"
#include "server/SolveDesk.h"

namespace leaderboard {

struct ServerOptions {
    std::string Host = "127.0.0.1";
    int Port = 0;  // 0: any free port
    std::string ApiKey;
    std::string SecretKey;
    // How far a request's timestamp may be from the server's clock.
    std::chrono::seconds ClockTolerance{60};
    // Unix seconds the timestamps are judged by; the system clock when empty.
    std::function<std::int64_t()> Clock;
    int Threads = 16;  // requests answered at once (each may wait on the storage)
    // Threads reading and writing the connections; 0: the request threads do that too.
    int IoThreads = 1;
    bool LogRefusals = false;
    // What the HTTP front holds for a client; the body limit is the protocol's.
    HttpLimits Limits;
    // A folder of the browser game's files to serve beside the API; empty: none.
    std::string WebRoot;
    // Verified solves: tickets, their key and the replay. No verifier: no solve calls.
    SolveDeskOptions Solves;
    // Scores reach the time and moves games only as verified solves; direct saves there
    // are refused for every client (the operator's commands still write).
    bool VerifiedOnly = false;
    // Registrations (a players game's save) one client address may make per minute; 0: any.
    int RegistrationsPerMinute = 0;
};

class LeaderboardServer {
public:
    // Throws std::invalid_argument when a key is not 64 lowercase hexadecimal characters.
    LeaderboardServer(ServerOptions options, std::shared_ptr<ScoreStore> store);
    LeaderboardServer(const LeaderboardServer&) = delete;
    LeaderboardServer& operator=(const LeaderboardServer&) = delete;
    ~LeaderboardServer();

    // Binds and serves on a background thread; returns the port. Throws std::runtime_error
    // when the address cannot be bound.
    int Start();
    void Stop();

    int Port() const { return port_; }
    // The front's connection counts; zero before Start.
    HttpFront::Counters Connections() const;
    std::string Url() const;

private:
    using Operation = ServiceRequestBody::Operation;
    void handle(Operation operation, HttpRequest request, HttpFront::Respond respond);
    HttpResponse answer(Operation operation, const HttpRequest& request, const std::string& gameName,
                        StoreAnswer stored) const;
    enum class SolveCall { Ticket, Submit };
    HttpResponse handleSolve(SolveCall call, const HttpRequest& request);
    // The refusal of a request whose signature, key, time or nonce is wrong; nothing when it
    // may go on. `now` gets the service's time, `timestamp` the request's signed one.
    std::optional<HttpResponse> authenticate(const HttpRequest& request, std::size_t maxBody, std::int64_t& now,
                                             std::string& nonce, std::int64_t& timestamp);
    HttpResponse refuse(const HttpRequest& request, int status, const char* code, const std::string& message,
                        const std::string& reason = {}) const;
    bool isPlayersGame(const std::string& game) const;
    // False when the address has registered too often in the last minute.
    bool admitRegistration(const std::string& address, std::int64_t now);

    ServerOptions options_;
    std::shared_ptr<ScoreStore> store_;
    std::unique_ptr<HttpFront> http_;
    std::unique_ptr<SolveDesk> solves_;
    std::mutex registrationsMutex_;
    std::map<std::string, std::pair<std::int64_t, int>> registrations_;  // address: minute, count
    int port_ = 0;
};

} // namespace leaderboard
