#pragma once
// Usage events. Each event is appended at once as one JSON line to the events file:
//   {"name":"sphereSolved","params":{"solves":3,"time":41.5},"timestamp":"2024-05-01T12:00:00.123Z"}
// With a collector URL, a worker thread also posts them in batches, as a JSON array of
// such objects, so the caller never waits on the network. Sending is best effort: a full
// queue drops its oldest events, and a failed post is not retried.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace engine {

class Analytics {
public:
    using Value = std::variant<int32_t, float>;
    using Params = std::map<std::string, Value>;

    struct Event {
        std::string name;
        Params params;
        std::string timestamp;  // UTC, ISO 8601 with milliseconds
    };

    struct Options {
        std::string eventsFile;    // empty: no file
        std::string collectorUrl;  // empty: nothing is posted; http:// or https://
        size_t batchSize = 20;
        size_t maxQueued = 1000;
        int connectTimeoutMs = 3000;
        int transferTimeoutMs = 5000;
        size_t maxRemembered = 1000;  // events kept in memory for Recorded()
    };

    explicit Analytics(Options options);
    // Posts what is still queued (once, with the time-outs) and joins the worker.
    ~Analytics();

    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    void Record(std::string_view name, const Params& params = {});

    // The latest events recorded by this instance, oldest first.
    std::vector<Event> Recorded() const;
    // How many events a full queue has dropped before they could be posted.
    size_t Dropped() const;

    // The events of the game's components go to the installed instance; before one is
    // installed they are only remembered in memory.
    static void Install(Analytics* analytics);
    static Analytics& Current();
    static void CustomEvent(std::string_view name);
    static void CustomEvent(std::string_view name, const Params& params);

    // The JSON line written for an event (without the newline).
    static std::string ToJsonLine(const Event& event);

private:
    void appendToFile(const std::string& line);
    void run();
    bool post(const std::vector<std::string>& batch);

    Options options_;
    std::string scheme_, host_, path_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    std::deque<Event> remembered_;
    size_t dropped_ = 0;
    bool stopping_ = false;
    bool fileErrorReported_ = false;
    std::thread worker_;
};

} // namespace engine
