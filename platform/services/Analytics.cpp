/*
 * Turns each usage event into a timestamped JSON line on the caller's thread, appends it to the
 * events file, remembers the event, and hands the same text to a worker that posts batches over
 * HTTP. Record fills the queue and run() empties it. The mutex guards the queue, the remembered
 * events, the drop count and the flags, and is not held during file writes or posts. The static
 * entry points forward to the installed instance, or to a memory-only one when none is installed.
 */
#include "platform/services/Analytics.h"

#include "platform/services/FileWrites.h"
#include "platform/services/Json.h"
#include "platform/services/Log.h"
#include "platform/services/WebAddress.h"

#ifndef __EMSCRIPTEN__
#include <httplib.h>
#endif

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace {

std::atomic<Analytics*> installed{nullptr};

// Default options name neither a file nor a collector, so this instance starts no worker and only
// remembers events.
Analytics& fallback() {
    static Analytics memoryOnly(Analytics::Options{});
    return memoryOnly;
}

std::string utcTimestamp() {
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buf[40];
    size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    // strftime has no milliseconds, so they are appended here: 1500 ms since the epoch gives
    // second 1 and ".500".
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms % 1000));
    return buf;
}

Json toJson(const Analytics::Event& event) {
    Json params = Json::object();
    // Params is a std::map, so parameters are written sorted by name, whatever order the caller
    // added them in.
    for (const auto& [name, value] : event.params) {
        if (const auto* i = std::get_if<int32_t>(&value)) {
            params[name] = *i;
        } else {
            params[name] = JsonFromFloat(std::get<float>(value));
        }
    }
    Json line = Json::object();
    line["name"] = event.name;
    line["params"] = std::move(params);
    line["timestamp"] = event.timestamp;
    return line;
}

// scheme://host[:port][/path] with scheme http or https; IPv6 hosts in brackets.
bool parseUrl(const std::string& url, std::string& scheme, std::string& host, int& port,
              std::string& path) {
    std::optional<WebAddress> address = WebAddress::Parse(url);
    if (!address || (address->Scheme != "http" && address->Scheme != "https")) return false;
    scheme = address->Scheme;
    host = address->Host;
    // A parsed port of 0 is replaced by the scheme's default: 443 for https, 80 for http.
    port = address->Port != 0 ? address->Port : scheme == "https" ? 443 : 80;
    path = address->Path.empty() ? "/" : address->Path;
    return true;
}

} // namespace

Analytics::Analytics(Options options) : options_(std::move(options)) {
    // A batch size of 0 would make run() post empty batches without ever shortening the queue, and
    // a queue limit of 0 would make Record pop from an empty deque.
    if (options_.batchSize == 0) options_.batchSize = 1;
    if (options_.maxQueued == 0) options_.maxQueued = 1;
    // This return and the one after a bad address leave worker_ not joinable, which is how Record
    // knows not to queue anything.
    if (options_.collectorUrl.empty()) return;
    if (!parseUrl(options_.collectorUrl, scheme_, host_, port_, path_)) {
        Log::Error("The analytics collector address " + DumpJson(Json(options_.collectorUrl)) +
                   " is not an http:// or https:// address; usage events are only written to the events file.");
        return;
    }
#ifdef __EMSCRIPTEN__
    // The browser build has no threads to post with; events stay in memory there.
    Log::Info("Usage events are not posted from the browser.");
#else
    worker_ = std::thread([this] { run(); });
#endif
}

Analytics::~Analytics() {
    // Clears the global pointer only while it still names this instance, so another one installed
    // since then stays in place.
    Analytics* self = this;
    installed.compare_exchange_strong(self, nullptr);
    {
        // Changing the flag under the mutex keeps the worker from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::string Analytics::ToJsonLine(const Event& event) { return DumpJson(toJson(event)); }

void Analytics::Record(std::string_view name, const Params& params) {
    Event event{std::string(name), params, utcTimestamp()};
    std::string line = ToJsonLine(event);
    // Must run before the lock below is taken: on failure appendToFile locks mutex_ itself, and a
    // std::mutex cannot be locked twice by one thread.
    appendToFile(line);
    bool firstDrop = false;
    {
        std::lock_guard lock(mutex_);
        remembered_.push_back(std::move(event));
        while (remembered_.size() > options_.maxRemembered) remembered_.pop_front();
        if (!worker_.joinable()) return;
        // With a limit of 1000 and 1000 lines waiting, the oldest goes and the new one takes its
        // place, so the queue stays at 1000.
        if (queue_.size() >= options_.maxQueued) {
            queue_.pop_front();
            firstDrop = dropped_++ == 0;
        }
        queue_.push_back(std::move(line));
    }
    wake_.notify_one();
    if (firstDrop) {
        Log::Error("The analytics collector is not keeping up; the oldest usage events are no "
                   "longer sent (they stay in the events file).");
    }
}

void Analytics::appendToFile(const std::string& line) {
    if (options_.eventsFile.empty()) return;
    std::string text = line + "\n";
    int fd = ::open(options_.eventsFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    // One write of the whole line, so concurrent writers never interleave inside it.
    bool ok = fd >= 0 && WriteAll(fd, text);
    // Saved before close(), which may overwrite errno.
    int err = errno;
    if (fd >= 0) ::close(fd);
    if (!ok) {
        {
            std::lock_guard lock(mutex_);
            if (fileErrorReported_) return;
            fileErrorReported_ = true;
        }
        Log::Error("Could not write usage events to " + options_.eventsFile + " (" + std::strerror(err) + ").");
    }
}

void Analytics::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) break;  // stopping with nothing left
        std::vector<std::string> batch;
        // With a batch size of 20, 45 waiting lines go out as 20, 20 and 5.
        while (!queue_.empty() && batch.size() < options_.batchSize) {
            batch.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        // Record can keep queueing while a slow request runs, because the batch is already out of
        // the shared queue.
        lock.unlock();
        bool sent = post(batch);
        lock.lock();
        // At shutdown an unreachable collector must not hold the app up batch after batch.
        if (stopping_ && !sent) break;
    }
}

bool Analytics::post(const std::vector<std::string>& batch) {
#ifdef __EMSCRIPTEN__
    (void)batch;
    return false;
#else
    // The lines are JSON objects already, so commas and brackets are enough to make a valid array.
    std::string body = "[";
    for (size_t i = 0; i < batch.size(); ++i) {
        if (i) body += ",";
        body += batch[i];
    }
    body += "]";
    httplib::Client client(scheme_ + "://" + host_ + ":" + std::to_string(port_));
    client.set_connection_timeout(std::chrono::milliseconds(options_.connectTimeoutMs));
    client.set_read_timeout(std::chrono::milliseconds(options_.transferTimeoutMs));
    client.set_write_timeout(std::chrono::milliseconds(options_.transferTimeoutMs));
    auto result = client.Post(path_, body, "application/json");
    // The result tests false when no response arrived; otherwise only a 2xx status counts as sent.
    return result && result->status >= 200 && result->status < 300;
#endif
}

std::vector<Analytics::Event> Analytics::Recorded() const {
    std::lock_guard lock(mutex_);
    return {remembered_.begin(), remembered_.end()};
}

size_t Analytics::Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

// Stores the pointer without taking ownership; null brings back the memory-only instance.
void Analytics::Install(Analytics* analytics) { installed.store(analytics); }

Analytics& Analytics::Current() {
    Analytics* a = installed.load();
    return a ? *a : fallback();
}

void Analytics::CustomEvent(std::string_view name) { Current().Record(name); }
void Analytics::CustomEvent(std::string_view name, const Params& params) { Current().Record(name, params); }

} // namespace engine
