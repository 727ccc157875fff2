// The leaderboard transport in the browser: each call is one fetch() from the page, signed
// here as on the desktop. The browser runs the request on its own; its answer arrives on
// the main thread and waits in the engine's queue until the frames' gap, where the desktop's
// answers are delivered too. The service must be the page's own origin or allow it (CORS).
#include "platform/services/LeaderboardTransport.h"

#include <emscripten.h>

#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/services/LeaderboardAddress.h"
#include "platform/services/LeaderboardAnswer.h"
#include "platform/services/LeaderboardKeys.h"
#include "platform/services/LeaderboardProtocol.h"
#include "platform/services/LeaderboardSignature.h"

// Nothing in the browser build speaks HTTP natively; the header's client stays empty.
namespace httplib {
class Client {};
}

namespace {

// Holds what to do with one request's answer, from the fetch until zs_fetch_done takes it out.
struct InFlight {
    std::function<void(int status, std::string body, std::string error)> done;
};
std::map<int, InFlight>& inFlight() {
    static std::map<int, InFlight> calls;
    return calls;
}
// Pairs a fetch with its entry in inFlight(): the page gets only this number and passes it back
// with the answer.
int nextCall = 1;

// clang-format off
EM_JS(void, zs_fetch_post, (int id, const char* url, const char* headersJson, const char* body, int timeoutMs), {
    var headers = JSON.parse(UTF8ToString(headersJson));
    var controller = typeof AbortController !== "undefined" ? new AbortController() : null;
    var timer = controller ? setTimeout(function() { controller.abort(); }, timeoutMs) : 0;
    var finish = function(status, text, error) {
        // The timer is stopped only here, after the whole body has been read, so the time limit
        // covers a slow body as well as a slow connection.
        if (timer) clearTimeout(timer);
        var t = allocateUTF8(text);
        var e = allocateUTF8(error);
        // The two strings live in the module's heap only for this call; zs_fetch_done copies them
        // into std::string before they are freed.
        Module._zs_fetch_done(id, status, t, e);
        _free(t);
        _free(e);
    };
    fetch(UTF8ToString(url), { method: "POST", headers: headers, body: UTF8ToString(body),
                               signal: controller ? controller.signal : undefined, cache: "no-store" })
        .then(function(r) { return r.text().then(function(t) { finish(r.status, t, ""); }); })
        .catch(function(err) {
            // Status 0 marks a request that got no HTTP answer; the abort comes only from the
            // timer above, so AbortError means the time ran out.
            finish(0, "", err && err.name === "AbortError" ? "no complete answer arrived in time"
                                                           : "no connection could be made");
        });
});
// clang-format on

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void zs_fetch_done(int id, int status, const char* body, const char* error) {
    auto it = inFlight().find(id);
    // An id that was already answered is no longer in the map, so a second answer for it is
    // ignored.
    if (it == inFlight().end()) return;
    auto done = std::move(it->second.done);
    // The entry goes before done runs, so the map is not in the middle of a change if that call
    // leads to a new request.
    inFlight().erase(it);
    done(status, body ? body : "", error ? error : "");
}

namespace engine {
namespace {

// Throws straight to the caller, before anything is counted or sent; the callback hears nothing of
// it.
void requireUser(const std::string& userName) {
    if (userName.empty()) throw std::invalid_argument("The user name must not be empty");
}

} // namespace

// Uses the same reader as the constructor, so an address accepted here is not the reason
// construction throws.
bool LeaderboardTransport::IsUsableUrl(const std::string& url) { return ReadLeaderboardAddress(url).has_value(); }

LeaderboardTransport::LeaderboardTransport(const LeaderboardEndpoint& endpoint, MainThreadQueue& mainThread)
    : LeaderboardTransport(endpoint, mainThread, Limits{}) {}

LeaderboardTransport::LeaderboardTransport(const LeaderboardEndpoint& endpoint, MainThreadQueue& mainThread,
                                           Limits limits)
    : url_(endpoint.Url), apiKey_(endpoint.ApiKey), secretKey_(endpoint.SecretKey), limits_(limits),
      mainThread_(mainThread), alive_(std::make_shared<Shared>()), token_(alive_) {
    std::string why;
    if (!ReadLeaderboardAddress(url_, &why)) throw std::invalid_argument(why);
    if (!LeaderboardKeys::IsWellFormed(apiKey_))
        throw std::invalid_argument("The leaderboard API key is not 64 lowercase hexadecimal characters");
    if (!LeaderboardKeys::IsWellFormed(secretKey_))
        throw std::invalid_argument("The leaderboard secret key is not 64 lowercase hexadecimal characters");
    // One trailing slash is dropped, so url_ + path joins the same way whether or not the address
    // was written with it.
    if (url_.back() == '/') url_.pop_back();
}

// Answers still on their way find the token gone and are dropped.
LeaderboardTransport::~LeaderboardTransport() { alive_.reset(); }

void LeaderboardTransport::SaveUserScore(const std::string& gameName, const std::string& userName, double score,
                                         std::shared_ptr<LeaderboardCallBack> callBack) {
    requireUser(userName);
    nlohmann::json body = {{"game", gameName}, {"user", userName}, {"score", score}};
    // The body is turned into text once, here; enqueue signs and sends that same string. dump()
    // throws on a name that is not valid UTF-8, before the request is counted.
    enqueue(LeaderboardProtocol::SavePath, body.dump(), std::move(callBack));
}

void LeaderboardTransport::GetUserRanking(const std::string& gameName, const std::string& userName,
                                          std::shared_ptr<LeaderboardCallBack> callBack) {
    requireUser(userName);
    nlohmann::json body = {{"game", gameName}, {"user", userName}};
    enqueue(LeaderboardProtocol::RankPath, body.dump(), std::move(callBack));
}

void LeaderboardTransport::GetTopRankers(const std::string& gameName, int max,
                                         std::shared_ptr<LeaderboardCallBack> callBack) {
    nlohmann::json body = {{"game", gameName}, {"count", max}};
    enqueue(LeaderboardProtocol::TopPath, body.dump(), std::move(callBack));
}

void LeaderboardTransport::enqueue(std::string path, std::string body, std::shared_ptr<LeaderboardCallBack> callBack) {
    // Counted before the limit is tested, because deliver lowers the count for refused requests
    // too. With MaxPending 2, a third request raises it to 3, is refused, and brings it back to 2
    // when its error is delivered.
    alive_->outstanding.fetch_add(1);
    if (static_cast<std::size_t>(alive_->outstanding.load()) > limits_.MaxPending) {
        Outcome full;
        full.error = "The leaderboard request was dropped: too many requests are already waiting";
        deliver(std::move(callBack), std::move(full));
        return;
    }
    const std::int64_t timestamp = LeaderboardSignature::UnixSecondsNow();
    const std::string nonce = LeaderboardSignature::NewNonce();
    // The timestamp, nonce and key in the headers must be the very values given to Sign, and the
    // body the very text sent. Only the path is signed, not the address in front of it.
    nlohmann::json headers = {
        {"Content-Type", "application/json"},
        {LeaderboardSignature::ApiKeyHeader, apiKey_},
        {LeaderboardSignature::TimestampHeader, std::to_string(timestamp)},
        {LeaderboardSignature::NonceHeader, nonce},
        {LeaderboardSignature::SignatureHeader,
         LeaderboardSignature::Sign(secretKey_, "POST", path, apiKey_, timestamp, nonce, body)},
    };
    const int id = nextCall++;
    std::weak_ptr<Shared> alive = token_;
    std::string url = url_;
    // Registered before the fetch starts, so the answer finds its entry. `this` is a plain pointer
    // and may be used only after the alive check; `mutable` lets the callback be moved out, which
    // is fine as each entry runs once.
    inFlight()[id].done = [this, alive, url, callBack](int status, std::string text, std::string error) mutable {
        if (alive.expired()) return;  // the transport is gone, and maybe its queue too
        Outcome outcome;
        if (status == 0) {
            outcome.error = "Could not reach the leaderboard service at " + url + ": " + error;
        } else {
            // Any real HTTP status comes here, error statuses included; ReadLeaderboardAnswer
            // decides whether it counts as success.
            LeaderboardAnswer answer = ReadLeaderboardAnswer(status, text);
            outcome.ok = answer.ok;
            outcome.response = std::move(answer.response);
            outcome.error = std::move(answer.error);
        }
        deliver(std::move(callBack), std::move(outcome));
    };
    // The page has a single timer for the whole exchange, so the two limits are added together.
    const auto timeout = limits_.ConnectTimeout + limits_.ReadTimeout;
    zs_fetch_post(id, (url_ + path).c_str(), headers.dump().c_str(), body.c_str(), static_cast<int>(timeout.count()));
}

// Every outcome passes through here, refusals too, so a callback runs from the queue and never
// inside the call that made the request.
void LeaderboardTransport::deliver(std::shared_ptr<LeaderboardCallBack> callBack, Outcome outcome) {
    std::weak_ptr<Shared> alive = token_;
    mainThread_.Post([alive, callBack = std::move(callBack), outcome = std::move(outcome)] {
        // Checked again because the transport may be destroyed between the post and the run; then
        // neither the count nor the callback is touched.
        std::shared_ptr<Shared> shared = alive.lock();
        if (!shared) return;
        // Lowered before the callback, so a new request made from inside it can use the freed
        // place, and lowered even when there is no callback.
        shared->outstanding.fetch_sub(1);
        if (!callBack) return;
        if (outcome.ok) callBack->OnSuccess(outcome.response);
        else callBack->OnException(outcome.error);
    });
}

// No worker in the browser: fetch() is the worker.
void LeaderboardTransport::run() {}
// Returns an empty Outcome without sending anything; enqueue goes to zs_fetch_post directly and
// makes no Job.
LeaderboardTransport::Outcome LeaderboardTransport::send(const Job&) { return {}; }

} // namespace engine
