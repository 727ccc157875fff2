#include "server/LeaderboardServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/services/LeaderboardKeys.h"
#include "platform/services/LeaderboardProtocol.h"
#include "platform/services/LeaderboardSignature.h"
#include "platform/services/Log.h"
#include "server/NameRules.h"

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

const char* codeForStatus(int status) {
    switch (status) {
    case 400: return "bad_request";
    case 404: return "not_found";
    case 405: return "method_not_allowed";
    case 413: return "body_too_large";
    case 414: return "uri_too_long";
    case 500: return "internal_error";
    default: return "refused";
    }
}

void writeError(httplib::Response& response, int status, const std::string& code, const std::string& message) {
    response.status = status;
    json body = {{"error", {{"code", code}, {"message", message}}}};
    response.set_content(body.dump(), "application/json");
}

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

json scoreJson(const RankedScore& score) {
    return {{"user", score.User}, {"score", score.Score}, {"rank", score.Rank}};
}

} // namespace

LeaderboardServer::LeaderboardServer(ServerOptions options, std::shared_ptr<ScoreStore> store)
    : options_(std::move(options)), store_(std::move(store)) {
    if (!engine::LeaderboardKeys::IsWellFormed(options_.ApiKey)) {
        throw std::invalid_argument("The service's API key must be 64 lowercase hexadecimal characters");
    }
    if (!engine::LeaderboardKeys::IsWellFormed(options_.SecretKey)) {
        throw std::invalid_argument("The service's secret key must be 64 lowercase hexadecimal characters");
    }
    if (!store_) throw std::invalid_argument("The service needs a score store");
    if (options_.Threads < 1) options_.Threads = 1;
}

LeaderboardServer::~LeaderboardServer() { Stop(); }

std::string LeaderboardServer::Url() const {
    const bool v6 = options_.Host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + options_.Host + "]" : options_.Host) + ":" + std::to_string(port_);
}

int LeaderboardServer::Start() {
    if (http_) return port_;
    auto http = std::make_unique<httplib::Server>();
    const int threads = options_.Threads;
    http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http->set_tcp_nodelay(true);
    http->set_keep_alive_max_count(100000);
    http->set_keep_alive_timeout(5);
    http->set_read_timeout(5, 0);
    http->set_write_timeout(5, 0);
    http->set_payload_max_length(LeaderboardProtocol::MaxBodyBytes);

    http->Post(LeaderboardProtocol::SavePath, [this](const httplib::Request& q, httplib::Response& r) {
        handle(Operation::Save, q, r);
    });
    http->Post(LeaderboardProtocol::RankPath, [this](const httplib::Request& q, httplib::Response& r) {
        handle(Operation::Rank, q, r);
    });
    http->Post(LeaderboardProtocol::TopPath, [this](const httplib::Request& q, httplib::Response& r) {
        handle(Operation::Top, q, r);
    });
    http->Get(LeaderboardProtocol::HealthPath, [](const httplib::Request&, httplib::Response& r) {
        r.set_content(R"({"status":"ok"})", "application/json");
    });
    // Whatever httplib refuses by itself (unknown path, oversized body) still answers JSON.
    http->set_error_handler([](const httplib::Request&, httplib::Response& r) {
        if (r.body.empty()) {
            std::string message = r.status == 404   ? "There is no such leaderboard operation."
                                  : r.status == 413 ? "The request body is larger than " +
                                                          std::to_string(LeaderboardProtocol::MaxBodyBytes) +
                                                          " bytes."
                                                    : "The request was refused.";
            writeError(r, r.status, codeForStatus(r.status), message);
        }
    });
    http->set_exception_handler([](const httplib::Request&, httplib::Response& r, std::exception_ptr) {
        writeError(r, 500, "internal_error", "The service failed while answering.");
    });

    auto listening = std::make_shared<socket_t>(INVALID_SOCKET);
    http->set_socket_options([listening](socket_t socket) {
        httplib::default_socket_options(socket);
        *listening = socket;
    });
    const int port = options_.Port == 0 ? http->bind_to_any_port(options_.Host)
                                        : (http->bind_to_port(options_.Host, options_.Port) ? options_.Port : -1);
    if (port <= 0) {
        throw std::runtime_error("The leaderboard service cannot listen on " + options_.Host + ":" +
                                 std::to_string(options_.Port));
    }
    // httplib listens with a backlog of 5, so a burst of new connections (a load balancer
    // filling its pool, many players at once) would be dropped; a second listen() raises it.
    if (*listening != INVALID_SOCKET) ::listen(*listening, SOMAXCONN);
    port_ = port;
    http_ = std::move(http);
    listener_ = std::thread([server = http_.get()] { server->listen_after_bind(); });
    return port_;
}

void LeaderboardServer::Stop() {
    if (!http_) return;
    http_->stop();
    if (listener_.joinable()) listener_.join();
    http_.reset();
}

void LeaderboardServer::handle(Operation operation, const httplib::Request& request,
                               httplib::Response& response) {
    auto refuse = [&](int status, const char* code, const std::string& message) {
        if (options_.LogRefusals) {
            engine::Log::Info("Refused " + request.path + " from " + request.remote_addr + ": " + code);
        }
        writeError(response, status, code, message);
    };

    if (request.body.size() > LeaderboardProtocol::MaxBodyBytes) {
        return refuse(413, "body_too_large", "The request body is larger than " +
                                                 std::to_string(LeaderboardProtocol::MaxBodyBytes) + " bytes.");
    }
    const std::string apiKey = request.get_header_value(LeaderboardSignature::ApiKeyHeader);
    const std::string timestampText = request.get_header_value(LeaderboardSignature::TimestampHeader);
    const std::string nonce = request.get_header_value(LeaderboardSignature::NonceHeader);
    const std::string signature = request.get_header_value(LeaderboardSignature::SignatureHeader);
    if (apiKey.empty() || timestampText.empty() || nonce.empty() || signature.empty()) {
        return refuse(401, "unsigned_request",
                      "The request must carry the API key, a timestamp, a nonce and a signature.");
    }
    if (!LeaderboardSignature::EqualInConstantTime(apiKey, options_.ApiKey)) {
        return refuse(401, "unknown_api_key", "The API key is not known to this service.");
    }
    std::int64_t timestamp = 0;
    if (!parseTimestamp(timestampText, timestamp)) {
        return refuse(401, "bad_timestamp", "The timestamp must be whole seconds since 1970 (UTC).");
    }
    const std::int64_t now = options_.Clock ? options_.Clock() : LeaderboardSignature::UnixSecondsNow();
    const std::int64_t tolerance = options_.ClockTolerance.count();
    if (timestamp < now - tolerance || timestamp > now + tolerance) {
        return refuse(401, "stale_request",
                      "The request's timestamp is more than " + std::to_string(tolerance) +
                          " seconds away from the service's clock.");
    }
    if (!LeaderboardSignature::IsWellFormedNonce(nonce)) {
        return refuse(401, "bad_nonce", "The nonce must be 16 to 64 lowercase hexadecimal characters.");
    }
    const std::string expected = LeaderboardSignature::Sign(options_.SecretKey, request.method, request.path,
                                                            apiKey, timestamp, nonce, request.body);
    if (!LeaderboardSignature::EqualInConstantTime(signature, expected)) {
        return refuse(401, "bad_signature", "The request's signature does not match it.");
    }

    json body = json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        return refuse(400, "bad_json", "The request body must be a JSON object.");
    }
    auto game = body.find("game");
    if (game == body.end() || !game->is_string() || !NameRules::IsValidGameName(game->get_ref<const std::string&>())) {
        return refuse(400, "bad_game_name",
                      "\"game\" must be 1 to 64 letters, digits, spaces, '-', '_', '.' or '\\''.");
    }
    const std::string& gameName = game->get_ref<const std::string&>();
    std::string userName;
    if (operation != Operation::Top) {
        auto user = body.find("user");
        if (user == body.end() || !user->is_string() || !NameRules::IsValidUserName(user->get_ref<const std::string&>())) {
            return refuse(400, "bad_user_name", "\"user\" must be 1 to 64 letters, digits, '-' or '_'.");
        }
        userName = user->get<std::string>();
    }
    double score = 0.0;
    if (operation == Operation::Save) {
        auto value = body.find("score");
        if (value == body.end() || !value->is_number() || !std::isfinite(value->get<double>())) {
            return refuse(400, "bad_score", "\"score\" must be a finite number.");
        }
        score = value->get<double>();
        if (userName == NameRules::BottomPlayerName) {
            return refuse(403, "reserved_user", "Only the operator sets the scores of \"bottomplayer\".");
        }
    }
    int count = 0;
    if (operation == Operation::Top) {
        auto value = body.find("count");
        if (value == body.end() || !value->is_number_integer() || value->get<long long>() < 1 ||
            value->get<long long>() > LeaderboardProtocol::MaxTopCount) {
            return refuse(400, "bad_count",
                          "\"count\" must be a whole number from 1 to " +
                              std::to_string(LeaderboardProtocol::MaxTopCount) + ".");
        }
        count = static_cast<int>(value->get<long long>());
    }

    // A replay can arrive as late as the tolerance after a timestamp that was itself that
    // far ahead, so nonces are remembered for twice the tolerance.
    const RequestNonce used{nonce, std::chrono::milliseconds((2 * tolerance + 1) * 1000)};
    json answer;
    StoreStatus status = StoreStatus::Ok;
    try {
        switch (operation) {
        case Operation::Save: {
            double best = 0.0;
            status = store_->SaveScore(used, gameName, userName, score, best);
            answer = {{"saved", true}, {"score", best}};
            break;
        }
        case Operation::Rank: {
            std::optional<RankedScore> found;
            status = store_->GetRank(used, gameName, userName, found);
            answer = {{"scores", json::array()}};
            if (found) answer["scores"].push_back(scoreJson(*found));
            break;
        }
        case Operation::Top: {
            std::vector<RankedScore> top;
            status = store_->GetTop(used, gameName, count, top);
            answer = {{"scores", json::array()}};
            for (const auto& entry : top) answer["scores"].push_back(scoreJson(entry));
            break;
        }
        }
    } catch (const StoreUnavailable& error) {
        engine::Log::Error(std::string("Leaderboard storage failed: ") + error.what());
        return refuse(503, "storage_unavailable", "The leaderboard's storage is unavailable; try again later.");
    }
    if (status == StoreStatus::UnknownGame) {
        return refuse(404, "unknown_game", "There is no game named \"" + gameName + "\".");
    }
    if (status == StoreStatus::Replayed) {
        return refuse(409, "replayed_request", "This request has already been received once.");
    }
    response.status = 200;
    response.set_content(answer.dump(), "application/json");
}

} // namespace leaderboard
