#pragma once
// The game's connection to the leaderboard service. Calls return at once: a worker thread
// signs and sends them one after another, and each answer reaches its callback on the main
// thread, between frames, through the given queue. A failure (service unreachable, too
// slow, refusing, or answering something unreadable) reaches the callback's failure handler.
//
// The queue must outlive the transport. Destroying the transport stops the worker, joins
// it and drops every answer not yet delivered, so no callback runs after it is gone.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/scene/MainThreadQueue.h"
#include "platform/services/LeaderboardProtocol.h"

namespace httplib {
class Client;
}

namespace engine {

struct LeaderboardScore {
    std::string UserName;
    double Value = 0.0;
    long long Rank = 0;  // 1 = best
};

// What a call answered: its list of scores, absent when the answer carried none.
struct LeaderboardResponse {
    std::optional<std::vector<LeaderboardScore>> Scores;
    std::string Body;  // the whole answer, for calls that answer more than scores
};

class LeaderboardCallBack {
public:
    virtual ~LeaderboardCallBack() = default;
    virtual void OnSuccess(const LeaderboardResponse& response) = 0;
    virtual void OnException(const std::string& error) = 0;
};

// Where the service is and the keys it issued to this game.
struct LeaderboardEndpoint {
    std::string Url;  // http://host:port or https://host:port
    std::string ApiKey;
    std::string SecretKey;
};

class LeaderboardTransport {
public:
    struct Limits {
        std::chrono::milliseconds ConnectTimeout{3000};
        std::chrono::milliseconds ReadTimeout{5000};
        // From sending a call until its whole answer is in: a service that trickles a byte
        // now and then, each within ReadTimeout, is given up on all the same.
        std::chrono::milliseconds AnswerTimeout{10000};
        std::size_t MaxAnswerBytes = LeaderboardProtocol::MaxAnswerBytes;  // longer answers fail
        std::size_t MaxPending = 32;  // calls beyond this fail at once
    };

    // Throws std::invalid_argument when the URL or a key is unusable; the message names
    // which, never a key's value.
    LeaderboardTransport(const LeaderboardEndpoint& endpoint, MainThreadQueue& mainThread,
                         Limits limits);
    LeaderboardTransport(const LeaderboardEndpoint& endpoint, MainThreadQueue& mainThread);
    LeaderboardTransport(const LeaderboardTransport&) = delete;
    LeaderboardTransport& operator=(const LeaderboardTransport&) = delete;
    ~LeaderboardTransport();

    // The user keeps the highest score saved in a game. Throws std::invalid_argument,
    // there and then, for an empty user name.
    void SaveUserScore(const std::string& gameName, const std::string& userName, double score,
                       std::shared_ptr<LeaderboardCallBack> callBack);
    // Answers the user's score and rank; an empty list when the user has no score there.
    // Throws std::invalid_argument for an empty user name.
    void GetUserRanking(const std::string& gameName, const std::string& userName,
                        std::shared_ptr<LeaderboardCallBack> callBack);
    // Answers the best `max` scores, best first.
    void GetTopRankers(const std::string& gameName, int max,
                       std::shared_ptr<LeaderboardCallBack> callBack);

    // Any other signed call of the protocol, its JSON body as given; the answer's text is in
    // the response's Body.
    void PostCall(const std::string& path, std::string body, std::shared_ptr<LeaderboardCallBack> callBack) {
        enqueue(path, std::move(body), std::move(callBack));
    }
    const std::string& Url() const { return url_; }

    // Calls whose answer has not reached its callback yet (queued, in flight or waiting
    // for the main thread).
    int Outstanding() const { return alive_->outstanding.load(); }

    // Accepts http:// and https:// URLs with a host and an optional port, nothing after.
    static bool IsUsableUrl(const std::string& url);

private:
    struct Job {
        std::string path;
        std::string body;
        std::shared_ptr<LeaderboardCallBack> callBack;
    };
    struct Outcome {
        bool ok = false;
        LeaderboardResponse response;
        std::string error;
    };

    void enqueue(std::string path, std::string body, std::shared_ptr<LeaderboardCallBack> callBack);
    void deliver(std::shared_ptr<LeaderboardCallBack> callBack, Outcome outcome);
    void run();
    void watch();
    Outcome send(const Job& job);

    std::string url_;
    std::string apiKey_;
    std::string secretKey_;
    Limits limits_;
    MainThreadQueue& mainThread_;
    // Answers hold a weak reference; once this is gone they are dropped undelivered.
    struct Shared {
        std::atomic<int> outstanding{0};
    };
    // Answers hold the weak token; once alive_ is reset they are dropped undelivered. The
    // worker copies only the token, never touching alive_ while it is reset.
    std::shared_ptr<Shared> alive_;
    std::weak_ptr<Shared> token_;

    std::unique_ptr<httplib::Client> client_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    [[maybe_unused]] bool stopping_ = false;  // the browser's transport has no worker to stop
    // The call in flight must be answered by this time, or the watchdog breaks it off.
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool overdue_ = false;
    std::condition_variable watchWake_;
    std::thread worker_;
    std::thread watchdog_;
};

} // namespace engine
