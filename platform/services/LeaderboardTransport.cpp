/*
 * Carries signed calls from the game to the service and their answers back. A public call turns
 * its arguments into JSON and enqueue puts a job on jobs_; the worker in run takes jobs in order,
 * send performs the exchange, and deliver posts the outcome to the main thread's queue. A second
 * thread in watch enforces the deadline that send sets for each call. The job list, the stop flag
 * and the deadline fields are shared between these threads and guarded by mutex_.
 */
#include "platform/services/LeaderboardTransport.h"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/services/Json.h"
#include "platform/services/LeaderboardAddress.h"
#include "platform/services/LeaderboardAnswer.h"
#include "platform/services/LeaderboardKeys.h"
#include "platform/services/LeaderboardProtocol.h"
#include "platform/services/LeaderboardSignature.h"

namespace engine {
namespace {

using nlohmann::json;

// Gives the ending of the "Could not reach" message in send; errors not listed keep the library's
// own wording.
std::string describe(httplib::Error error) {
    switch (error) {
    case httplib::Error::Connection: return "no connection could be made";
    case httplib::Error::Read: return "no complete answer arrived in time";
    case httplib::Error::Write: return "the request could not be sent";
    case httplib::Error::ConnectionTimeout: return "the connection timed out";
    case httplib::Error::Canceled: return "the request was cancelled";
    case httplib::Error::SSLConnection:
    case httplib::Error::SSLServerVerification: return "the secure connection failed";
    default: return httplib::to_string(error);
    }
}

// Throws in the caller before anything is queued, so the callback hears nothing and the
// outstanding count stays as it was.
void requireUser(const std::string& userName) {
    if (userName.empty()) throw std::invalid_argument("The user name must not be empty");
}

} // namespace

bool LeaderboardTransport::IsUsableUrl(const std::string& url) { return ReadLeaderboardAddress(url).has_value(); }

LeaderboardTransport::LeaderboardTransport(const LeaderboardEndpoint& endpoint,
                                           MainThreadQueue& mainThread)
    : LeaderboardTransport(endpoint, mainThread, Limits{}) {}

LeaderboardTransport::LeaderboardTransport(const LeaderboardEndpoint& endpoint,
                                           MainThreadQueue& mainThread, Limits limits)
    : url_(endpoint.Url), apiKey_(endpoint.ApiKey), secretKey_(endpoint.SecretKey),
      limits_(limits), mainThread_(mainThread), alive_(std::make_shared<Shared>()), token_(alive_) {
    // All checks come before the threads start. An exception thrown once a thread is running would
    // destroy a joinable std::thread, which ends the program.
    std::string why;
    std::optional<WebAddress> address = ReadLeaderboardAddress(url_, &why);
    if (!address) throw std::invalid_argument(why);
    if (!LeaderboardKeys::IsWellFormed(apiKey_)) {
        throw std::invalid_argument("The leaderboard API key is not 64 lowercase hexadecimal characters");
    }
    if (!LeaderboardKeys::IsWellFormed(secretKey_)) {
        throw std::invalid_argument("The leaderboard secret key is not 64 lowercase hexadecimal characters");
    }
    client_ = std::make_unique<httplib::Client>(address->Origin());
    if (!client_->is_valid()) {
        throw std::invalid_argument("The leaderboard URL " + DumpJson(Json(url_)) + " cannot be used");
    }
    client_->set_keep_alive(true);
    client_->set_tcp_nodelay(true);
    client_->set_connection_timeout(limits_.ConnectTimeout);
    client_->set_read_timeout(limits_.ReadTimeout);
    client_->set_write_timeout(limits_.ReadTimeout);
    // Both threads use the client, the mutex and the limits at once, so they start only when
    // everything else is set up.
    worker_ = std::thread([this] { run(); });
    watchdog_ = std::thread([this] { watch(); });
}

LeaderboardTransport::~LeaderboardTransport() {
    // Goes first, so that answers already posted, or posted while the worker winds down, find an
    // expired token.
    alive_.reset();
    {
        // The flag changes under the mutex, so a thread between checking it and falling asleep
        // cannot miss the wake-up. Jobs still queued are dropped without a call to their
        // callbacks.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    watchWake_.notify_all();
    // Breaks off a request in flight so shutting down never waits for a slow service.
    client_->stop();
    // Both threads use members of this object, so they must have ended before those are destroyed.
    if (worker_.joinable()) worker_.join();
    if (watchdog_.joinable()) watchdog_.join();
}

void LeaderboardTransport::SaveUserScore(const std::string& gameName, const std::string& userName,
                                         double score, std::shared_ptr<LeaderboardCallBack> callBack) {
    requireUser(userName);
    // The library's dump() throws on a name that is not valid UTF-8; this too happens in the
    // caller, before anything is queued.
    json body = {{"game", gameName}, {"user", userName}, {"score", score}};
    enqueue(LeaderboardProtocol::SavePath, body.dump(), std::move(callBack));
}

void LeaderboardTransport::GetUserRanking(const std::string& gameName, const std::string& userName,
                                          std::shared_ptr<LeaderboardCallBack> callBack) {
    requireUser(userName);
    json body = {{"game", gameName}, {"user", userName}};
    enqueue(LeaderboardProtocol::RankPath, body.dump(), std::move(callBack));
}

void LeaderboardTransport::GetTopRankers(const std::string& gameName, int max,
                                         std::shared_ptr<LeaderboardCallBack> callBack) {
    json body = {{"game", gameName}, {"count", max}};
    enqueue(LeaderboardProtocol::TopPath, body.dump(), std::move(callBack));
}

void LeaderboardTransport::enqueue(std::string path, std::string body,
                                   std::shared_ptr<LeaderboardCallBack> callBack) {
    // Counted before the worker can see the job, so the matching decrement in deliver cannot come
    // first. A dropped call is counted too, as it also goes through deliver.
    alive_->outstanding.fetch_add(1);
    {
        std::lock_guard lock(mutex_);
        // The limit covers waiting jobs only, not the one in flight: with 32, one call can be
        // under way and 32 waiting before the next is dropped.
        if (!stopping_ && jobs_.size() < limits_.MaxPending) {
            jobs_.push_back(Job{std::move(path), std::move(body), std::move(callBack)});
            wake_.notify_one();
            return;
        }
    }
    Outcome full;
    full.error = "The leaderboard request was dropped: too many requests are already waiting";
    deliver(std::move(callBack), std::move(full));
}

void LeaderboardTransport::deliver(std::shared_ptr<LeaderboardCallBack> callBack, Outcome outcome) {
    std::weak_ptr<Shared> alive = token_;
    mainThread_.Post([alive, callBack = std::move(callBack), outcome = std::move(outcome)] {
        std::shared_ptr<Shared> shared = alive.lock();
        if (!shared) return;
        // Lowered even without a callback, and before the callback runs, so a callback asking for
        // Outstanding() no longer finds its own call counted.
        shared->outstanding.fetch_sub(1);
        if (!callBack) return;
        if (outcome.ok) {
            callBack->OnSuccess(outcome.response);
        } else {
            callBack->OnException(outcome.error);
        }
    });
}

void LeaderboardTransport::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // The condition is checked before sleeping and after each wake-up, so neither an early
            // notification nor a spurious one does harm.
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the mutex, so callers can queue more meanwhile; send also locks it itself,
        // and would deadlock if it were held here.
        Outcome outcome = send(job);
        {
            std::lock_guard lock(mutex_);
            // After a stop the outcome may only reflect the broken-off connection, so it is not
            // reported.
            if (stopping_) return;
        }
        deliver(std::move(job.callBack), std::move(outcome));
    }
}

// Breaks off a call still unanswered at its deadline; its worker then reports the overrun.
void LeaderboardTransport::watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!deadline_) {
            watchWake_.wait(lock);
        } else if (watchWake_.wait_until(lock, *deadline_) == std::cv_status::timeout && deadline_ &&
                   std::chrono::steady_clock::now() >= *deadline_) {
            // Clearing the deadline sends the loop back to the plain wait instead of stopping the
            // client again and again.
            deadline_.reset();
            overdue_ = true;
            client_->stop();
        }
    }
}

LeaderboardTransport::Outcome LeaderboardTransport::send(const Job& job) {
    Outcome outcome;
    // Taken when the call is sent, not when it is queued, so waiting does not age the timestamp.
    // The headers must carry the same values that are signed.
    const std::int64_t timestamp = LeaderboardSignature::UnixSecondsNow();
    const std::string nonce = LeaderboardSignature::NewNonce();
    httplib::Headers headers = {
        {LeaderboardSignature::ApiKeyHeader, apiKey_},
        {LeaderboardSignature::TimestampHeader, std::to_string(timestamp)},
        {LeaderboardSignature::NonceHeader, nonce},
        {LeaderboardSignature::SignatureHeader,
         LeaderboardSignature::Sign(secretKey_, "POST", job.path, apiKey_, timestamp, nonce, job.body)},
    };
    httplib::Request request;
    request.method = "POST";
    request.path = job.path;
    request.headers = std::move(headers);
    request.body = job.body;
    request.set_header("Content-Type", "application/json");
    std::string body;
    bool oversized = false;
    // Returning false makes the client give up the transfer. With a limit of 65,536 bytes, 65,000
    // held and 1,000 arriving make 66,000, so the new piece is refused; exactly 65,536 still
    // passes.
    request.content_receiver = [&](const char* data, std::size_t length, std::uint64_t, std::uint64_t) {
        if (body.size() + length > limits_.MaxAnswerBytes) {
            oversized = true;
            return false;
        }
        body.append(data, length);
        return true;
    };
    {
        std::lock_guard lock(mutex_);
        // Set just before sending, so it spans connecting, sending and receiving. The watchdog may
        // be in its wait without a time limit and must be woken to notice it.
        deadline_ = std::chrono::steady_clock::now() + limits_.AnswerTimeout;
        overdue_ = false;
    }
    watchWake_.notify_all();
    auto result = client_->send(request);
    bool overdue = false;
    {
        // Clearing the deadline and reading the flag under one lock settles whether the watchdog
        // broke off this call.
        std::lock_guard lock(mutex_);
        deadline_.reset();
        overdue = overdue_;
    }
    // Checked first because a refused piece also makes the result fail, which would otherwise be
    // reported as an unreachable service.
    if (oversized) {
        outcome.error = "The leaderboard service sent an answer larger than " + std::to_string(limits_.MaxAnswerBytes) +
                        " bytes";
        return outcome;
    }
    // The flag counts only when the call failed: an answer completed just as the deadline struck
    // is still used.
    if (!result && overdue) {
        outcome.error = "Could not reach the leaderboard service at " + url_ + ": no complete answer arrived within " +
                        std::to_string(limits_.AnswerTimeout.count()) + " ms";
        return outcome;
    }
    if (!result) {
        outcome.error = "Could not reach the leaderboard service at " + url_ + ": " + describe(result.error());
        return outcome;
    }
    LeaderboardAnswer answer = ReadLeaderboardAnswer(result->status, body);
    outcome.ok = answer.ok;
    outcome.response = std::move(answer.response);
    outcome.error = std::move(answer.error);
    return outcome;
}

} // namespace engine
