/*
 * Answers the leaderboard's HTTP calls, turning signed requests into work for the score store or
 * the solve desk and the results into JSON or a coded refusal. Start builds the routes and hands
 * them to the HTTP front. Save, rank and top calls pass through handle, which authenticates, reads
 * the body and gives the store a callback; the response may thus be made after handle has
 * returned. Ticket and solve calls are answered before their handler returns. Handlers run on
 * several threads and keep a pointer to the server, so the options stay unchanged after
 * construction and the registration counts have a mutex.
 */
#include "server/LeaderboardServer.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/services/LeaderboardKeys.h"
#include "platform/services/LeaderboardProtocol.h"
#include "platform/services/LeaderboardSignature.h"
#include "platform/services/Log.h"
#include "core/LeaderboardContract.h"
#include "server/NameRules.h"
#include "server/ServiceRequestBody.h"
#include "server/WebFiles.h"

namespace leaderboard {
namespace {

using engine::LeaderboardProtocol;
using engine::LeaderboardSignature;
using nlohmann::json;

struct Refusal {
    int status;
    const char* code;
    std::string message;
};

// Takes digits only, so signs and spaces are refused, and leaves out untouched on failure. Twelve
// digits at most keep the value below 10^12, far from overflowing 64 bits here or when the
// tolerance is added later.
bool parseTimestamp(const std::string& text, std::int64_t& out) {
    if (text.empty() || text.size() > 12) return false;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

// The one form of a score entry, shared by the rank and top answers so that a client can read both
// alike.
json scoreJson(const RankedScore& score) {
    return {{"user", score.User}, {"score", score.Score}, {"rank", score.Rank}};
}

} // namespace

// Refuses malformed keys or a missing store at once, before any port is opened. The checks read
// options_ and store_ because the parameters have been moved from.
LeaderboardServer::LeaderboardServer(ServerOptions options, std::shared_ptr<ScoreStore> store)
    : options_(std::move(options)), store_(std::move(store)) {
    if (!engine::LeaderboardKeys::IsWellFormed(options_.ApiKey)) {
        throw std::invalid_argument("The service's API key must be 64 lowercase hexadecimal characters");
    }
    if (!engine::LeaderboardKeys::IsWellFormed(options_.SecretKey)) {
        throw std::invalid_argument("The service's secret key must be 64 lowercase hexadecimal characters");
    }
    if (!store_) throw std::invalid_argument("The service needs a score store");
    // With no I/O threads of their own, connections run on these threads, so zero would leave
    // nobody to serve them.
    if (options_.Threads < 1) options_.Threads = 1;
    // Without a verifier solves_ stays null. That also keeps the short body limit in Start and
    // makes handleSolve answer 404.
    if (options_.Solves.Verifier) solves_ = std::make_unique<SolveDesk>(options_.Solves, store_);
}

// The routes hold this server's pointer, so the front has to stop before the members go.
LeaderboardServer::~LeaderboardServer() { Stop(); }

std::string LeaderboardServer::Url() const {
    const bool v6 = options_.Host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + options_.Host + "]" : options_.Host) + ":" + std::to_string(port_);
}

// Opens the service and returns its port; a second call while it runs changes nothing and returns
// the same port.
int LeaderboardServer::Start() {
    if (http_) return port_;
    HttpLimits limits = options_.Limits;
    // Only a solve may be this long; every other call is held to the short limit below.
    limits.MaxBodyBytes = solves_ ? LeaderboardProtocol::MaxSolveBodyBytes : LeaderboardProtocol::MaxBodyBytes;
    // Makes the handler for one operation. It captures this, so the server must stay in place
    // while the front is running.
    auto route = [this](Operation operation) {
        return [this, operation](HttpRequest request, HttpFront::Respond respond) {
            handle(operation, std::move(request), std::move(respond));
        };
    };
    std::vector<HttpFront::Route> routes = {
        {"POST", LeaderboardProtocol::SavePath, route(Operation::Save)},
        {"POST", LeaderboardProtocol::RankPath, route(Operation::Rank)},
        {"POST", LeaderboardProtocol::TopPath, route(Operation::Top)},
        {"POST", LeaderboardProtocol::TicketPath,
         [this](HttpRequest request, HttpFront::Respond respond) { respond(handleSolve(SolveCall::Ticket, request)); }},
        {"POST", LeaderboardProtocol::SolvePath,
         [this](HttpRequest request, HttpFront::Respond respond) { respond(handleSolve(SolveCall::Submit, request)); }},
        {"GET", LeaderboardProtocol::HealthPath,
         [](HttpRequest, HttpFront::Respond respond) {
             // Needs no signature and asks nothing of the store, so it tells only that the front
             // is answering.
             HttpResponse response;
             response.Body = R"({"status":"ok"})";
             respond(std::move(response));
         }},
    };
    if (!options_.WebRoot.empty()) {
        // Shared, so that copies of the handler use the same object and it lives as long as the
        // route does. It is given both keys because the page signs its own requests.
        auto web = std::make_shared<const WebFiles>(options_.WebRoot, options_.ApiKey, options_.SecretKey);
        routes.push_back({"GET", "*", [web](HttpRequest request, HttpFront::Respond respond) {
                              respond(web->Answer(request));
                          }});
    }
    // With 32 threads and no I/O threads the front gets 0 and 32, so the same threads read, answer
    // and write. With 32 and 4 it gets 32 and 4.
    const bool shared = options_.IoThreads <= 0;
    auto http = std::make_unique<HttpFront>(limits, shared ? 0 : options_.Threads,
                                            shared ? options_.Threads : options_.IoThreads, std::move(routes));
    // The front stays in a local until it has started. If starting throws, http_ is still null and
    // Start can be called again.
    port_ = http->Start(options_.Host, options_.Port);
    http_ = std::move(http);
    return port_;
}

// Does nothing when not running, so an explicit call followed by the destructor's is fine.
// Clearing http_ is what lets Start run anew.
void LeaderboardServer::Stop() {
    if (!http_) return;
    http_->Stop();
    http_.reset();
}

HttpFront::Counters LeaderboardServer::Connections() const {
    return http_ ? http_->Count() : HttpFront::Counters{};
}

// Logs a refusal, unless that is switched off, and builds its response. The reason goes to the log
// only; the client sees the code and the message.
HttpResponse LeaderboardServer::refuse(const HttpRequest& request, int status, const char* code,
                                      const std::string& message, const std::string& reason) const {
    if (options_.LogRefusals) {
        engine::Log::Info("Refused " + request.Path + " from " + request.RemoteAddress + ": " + code +
                          (reason.empty() || reason == code ? "" : " (" + reason + ")"));
    }
    return HttpErrorResponse(status, code, message);
}

// Returns the refusal, or nothing when the request passes; only then may the caller use now, nonce
// and timestamp. The simple checks come first, so a signature is computed only for a request with
// a known key, a fresh timestamp and a well-formed nonce. The nonce is checked for form alone:
// whether it was used before is for the store to say.
std::optional<HttpResponse> LeaderboardServer::authenticate(const HttpRequest& request, std::size_t maxBody,
                                                            std::int64_t& now, std::string& nonce,
                                                            std::int64_t& timestamp) {
    auto refuse = [&](int status, const char* code, const std::string& message) {
        return this->refuse(request, status, code, message);
    };
    // The front applies a single limit to all calls, the longer one when solves are checked, so
    // the shorter limit of the other calls has to be enforced here.
    if (request.Body.size() > maxBody) {
        return refuse(413, "body_too_large", "The request body is larger than " + std::to_string(maxBody) + " bytes.");
    }
    const std::string apiKey = request.Header(LeaderboardSignature::ApiKeyHeader);
    const std::string timestampText = request.Header(LeaderboardSignature::TimestampHeader);
    nonce = request.Header(LeaderboardSignature::NonceHeader);
    const std::string signature = request.Header(LeaderboardSignature::SignatureHeader);
    if (apiKey.empty() || timestampText.empty() || nonce.empty() || signature.empty()) {
        return refuse(401, "unsigned_request",
                      "The request must carry the API key, a timestamp, a nonce and a signature.");
    }
    // A plain comparison stops at the first difference, and its duration would tell how much of a
    // guess was right.
    if (!LeaderboardSignature::EqualInConstantTime(apiKey, options_.ApiKey)) {
        return refuse(401, "unknown_api_key", "The API key is not known to this service.");
    }
    if (!parseTimestamp(timestampText, timestamp)) {
        return refuse(401, "bad_timestamp", "The timestamp must be whole seconds since 1970 (UTC).");
    }
    // A clock set in the options replaces the system's. The time is read once and handed back, so
    // later decisions about this request use the same moment.
    now = options_.Clock ? options_.Clock() : LeaderboardSignature::UnixSecondsNow();
    const std::int64_t tolerance = options_.ClockTolerance.count();
    // Both ends are accepted: with now at 1000 and a tolerance of 60, timestamps 940 to 1060 pass
    // while 939 and 1061 are stale.
    if (timestamp < now - tolerance || timestamp > now + tolerance) {
        return refuse(401, "stale_request",
                      "The request's timestamp is more than " + std::to_string(tolerance) +
                          " seconds away from the service's clock.");
    }
    if (!LeaderboardSignature::IsWellFormedNonce(nonce)) {
        return refuse(401, "bad_nonce", "The nonce must be 16 to 64 lowercase hexadecimal characters.");
    }
    // Recomputed from the request as received, so a change to its method, path, timestamp, nonce
    // or body gives a different signature.
    const std::string expected = LeaderboardSignature::Sign(options_.SecretKey, request.Method, request.Path,
                                                            apiKey, timestamp, nonce, request.Body);
    if (!LeaderboardSignature::EqualInConstantTime(signature, expected)) {
        return refuse(401, "bad_signature", "The request's signature does not match it.");
    }
    return std::nullopt;
}

// Saving into one of these games counts as a registration, which handle admits even when other
// direct saves are refused.
bool LeaderboardServer::isPlayersGame(const std::string& game) const {
    for (const LevelGames& g : LeaderboardContract::Games)
        if (game == g.Players) return true;
    return false;
}

// Counts registrations per address within one clock minute. Times 120 to 179 are all minute 2; at
// 180 the count starts over.
bool LeaderboardServer::admitRegistration(const std::string& address, std::int64_t now) {
    const std::int64_t minute = now / 60;
    std::lock_guard lock(registrationsMutex_);
    // Old minutes go, so the table holds only the addresses of the last minute.
    if (registrations_.size() > 100000) std::erase_if(registrations_, [&](const auto& e) { return e.second.first != minute; });
    // An unknown address gets a zeroed entry, whose minute 0 differs from the current one, so the
    // reset below covers new and outdated entries alike.
    auto& [at, count] = registrations_[address];
    if (at != minute) {
        at = minute;
        count = 0;
    }
    // Counts first and compares after: with a limit of 3 the first three calls in a minute pass
    // and the fourth fails.
    return ++count <= options_.RegistrationsPerMinute;
}

// Issues a ticket or takes in a solve, and returns the response directly. Authentication comes
// before the check for solves_, so an unsigned caller gets 401 even where solves are not checked.
HttpResponse LeaderboardServer::handleSolve(SolveCall call, const HttpRequest& request) {
    std::int64_t now = 0, timestamp = 0;
    std::string nonce;
    if (auto refusal = authenticate(request, LeaderboardProtocol::MaxSolveBodyBytes, now, nonce, timestamp)) return *refusal;
    if (!solves_) return refuse(request, 404, "no_verified_solves", "This service does not check solves.");
    SolveDesk::Outcome outcome;
    try {
        outcome = call == SolveCall::Ticket ? solves_->Ticket(request.Body, now) : solves_->Submit(request.Body, now);
    } catch (const StoreUnavailable& error) {
        engine::Log::Error(std::string("Leaderboard storage failed: ") + error.what());
        return refuse(request, 503, "storage_unavailable", "The leaderboard's storage is unavailable; try again later.");
    }
    // The desk's own reason is passed on for the log; the client gets just the code and message.
    if (outcome.Refused) {
        const auto& r = *outcome.Refused;
        return refuse(request, r.Status, r.Code, r.Message, r.Reason);
    }
    HttpResponse response;
    response.Body = std::move(outcome.Body);
    return response;
}

// Checks a save, rank or top call step by step and passes it to the store. Each path calls respond
// once: here for a refusal, or in the callback for the store's answer.
void LeaderboardServer::handle(Operation operation, HttpRequest request, HttpFront::Respond respond) {
    // Refers to request, so it may be used only until request is moved into the callback further
    // down.
    auto refuse = [&](int status, const char* code, const std::string& message) {
        return this->refuse(request, status, code, message);
    };
    std::int64_t now = 0, timestamp = 0;
    std::string nonce;
    if (auto refusal = authenticate(request, LeaderboardProtocol::MaxBodyBytes, now, nonce, timestamp)) {
        return respond(std::move(*refusal));
    }
    // Also sets how long a nonce is kept. With timestamp 1000, tolerance 60 and now 1010 that is
    // 1000 + 120 + 1 - 1010 = 111 seconds, until 1121, while the request itself is stale from
    // 1061. As a timestamp is at most the tolerance old, the result is always positive.
    const std::int64_t tolerance = options_.ClockTolerance.count();

    ServiceRequestBody body;
    if (auto refusal = ServiceRequestBody::Read(operation, request.Body, body)) {
        return respond(refuse(refusal->Status, refusal->Code.c_str(), refusal->Message));
    }
    if (operation == Operation::Save) {
        const bool registration = isPlayersGame(body.Game);
        if (options_.VerifiedOnly && !registration) {
            return respond(refuse(403, "verified_solves_only",
                                  "This service takes scores only as solves it has checked; direct saves are refused."));
        }
        // admitRegistration counts as it checks, so it must come last in this condition. Standing
        // after authentication, it lets no unsigned request use up an address's allowance.
        if (registration && options_.RegistrationsPerMinute > 0 && !admitRegistration(request.RemoteAddress, now)) {
            return respond(refuse(429, "too_many_registrations", "Too many registrations from this address; try again later."));
        }
    }

    // A replay is refused as stale from the tolerance after its timestamp on; the nonce is
    // remembered until twice that, which leaves room for clocks that differ by as much.
    // Reads use up no nonce: the keys are public, so a replayed read reveals nothing a
    // freshly signed one could not ask, and a read that writes nothing costs the store no
    // replication.
    const RequestNonce used = operation == Operation::Save
        ? RequestNonce{nonce, std::chrono::milliseconds((timestamp + 2 * tolerance + 1 - now) * 1000), timestamp}
        : RequestNonce{};
    // The store may answer later, on this thread's event loop, after this returns.
    auto answered = [this, operation, request = std::move(request), game = body.Game,
                     respond = std::move(respond)](StoreAnswer stored) {
        HttpResponse response;
        try {
            response = answer(operation, request, game, std::move(stored));
        } catch (const std::exception&) {
            // Not under the front's catch when answered later.
            response = HttpErrorResponse(500, "internal_error", "The service failed while answering.");
        }
        // Outside the try, so that an exception from respond can't lead to a second response.
        respond(std::move(response));
    };
    // body is still whole here, since the callback took a copy of the game's name.
    switch (operation) {
    case Operation::Save: return store_->SaveScoreLater(used, body.Game, body.User, body.Score, std::move(answered));
    case Operation::Rank: return store_->GetRankLater(used, body.Game, body.User, std::move(answered));
    case Operation::Top: return store_->GetTopLater(used, body.Game, body.Count, std::move(answered));
    }
}

// Turns the store's result into the response, perhaps on another thread than the one that took the
// request. A failure is looked at before the status, and the status before any data.
HttpResponse LeaderboardServer::answer(Operation operation, const HttpRequest& request, const std::string& gameName,
                                       StoreAnswer stored) const {
    auto refuse = [&](int status, const char* code, const std::string& message) {
        return this->refuse(request, status, code, message);
    };
    if (stored.Failure) {
        try {
            // Rethrowing brings back the exception's type, which decides the answer: unavailable
            // storage gives 503, where trying again makes sense, and everything else 500. The
            // storage error's text goes to the log, not to the client.
            std::rethrow_exception(stored.Failure);
        } catch (const StoreUnavailable& error) {
            engine::Log::Error(std::string("Leaderboard storage failed: ") + error.what());
            return refuse(503, "storage_unavailable", "The leaderboard's storage is unavailable; try again later.");
        } catch (const std::exception&) {
            return HttpErrorResponse(500, "internal_error", "The service failed while answering.");
        }
    }
    if (stored.Status == StoreStatus::UnknownGame) {
        return refuse(404, "unknown_game", "There is no game named \"" + gameName + "\".");
    }
    if (stored.Status == StoreStatus::OutOfBounds) {
        return refuse(400, "score_out_of_range", "\"score\" is outside the scores \"" + gameName + "\" accepts.");
    }
    if (stored.Status == StoreStatus::Replayed) {
        return refuse(409, "replayed_request", "This request has already been received once.");
    }
    json answer;
    // A save reports the store's Best rather than the score that was sent.
    switch (operation) {
    case Operation::Save: answer = {{"saved", true}, {"score", stored.Best}}; break;
    case Operation::Rank:
        // A user without a score gives an empty array, not an error; otherwise the array holds one
        // entry.
        answer = {{"scores", json::array()}};
        if (stored.Found) answer["scores"].push_back(scoreJson(*stored.Found));
        break;
    case Operation::Top:
        answer = {{"scores", json::array()}};
        for (const auto& entry : stored.Top) answer["scores"].push_back(scoreJson(entry));
        break;
    }
    HttpResponse response;
    // dump throws if a string is not valid UTF-8; the callback in handle catches that and answers
    // 500.
    response.Body = answer.dump();
    return response;
}

} // namespace leaderboard
