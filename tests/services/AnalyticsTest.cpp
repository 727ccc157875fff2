/*
 * Checks recorded events at both places they go: a file of JSON lines, read back from a temporary
 * folder, and a collector on loopback that keeps the body of each post. Record acts on one
 * instance, while CustomEvent goes through the process-wide one that Install sets. Where output is
 * checked, the instance lives in an inner block and the output is read after it, because the
 * destructor sends what is queued and joins the worker. The collector can withhold its answer,
 * which pins the worker in one post while the queue fills behind it.
 */
#include "platform/services/Analytics.h"
#include "platform/services/Json.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Numbered.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

using engine::Analytics;
using engine::Json;
using testing_support::LogCapture;
using testing_support::numbered;
using testing_support::TempDirectory;

namespace {

// The last two arguments are the most events in one post and the most waiting in the queue: 10, 4
// means posts of up to ten from a queue of four.
Analytics::Options options(const std::string& file = "", const std::string& url = "", size_t batch = 20,
                           size_t maxQueued = 1000) {
    Analytics::Options o;
    o.eventsFile = file;
    o.collectorUrl = url;
    o.batchSize = batch;
    o.maxQueued = maxQueued;
    return o;
}

// A line that does not parse is reported but still added, so the size of the result is the number
// of lines. A file that cannot be opened gives an empty list.
std::vector<Json> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<Json> lines;
    std::string line;
    while (std::getline(in, line)) {
        Json j;
        EXPECT_TRUE(engine::ParseJson(line, j)) << line;
        lines.push_back(j);
    }
    return lines;
}

// A real collector on loopback. Posts can be held at the door to fill the game's queue.
class LoopbackCollector {
public:
    LoopbackCollector() {
        http_.Routes().Post("/events", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            // The body is stored before the wait, so WaitForPosts sees a post that is still being
            // held.
            bodies_.push_back(request.body);
            changed_.notify_all();
            // Waiting gives up the mutex, so Release and Bodies can get in meanwhile. The
            // condition is tested again at each wake-up, since a new post also notifies.
            changed_.wait(lock, [&] { return !holding_; });
            response.set_content("{}", "application/json");
        });
        http_.Start();
    }
    ~LoopbackCollector() {
        // Released first, as a handler still held would not return while the server is being
        // stopped.
        Release();
        http_.Stop();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(http_.Port()) + "/events"; }
    void Hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    // Waits for the n-th post; the time limit only keeps a broken build from hanging.
    bool WaitForPosts(size_t n) {
        std::unique_lock lock(mutex_);
        // Bodies are never removed, so n counts the posts since the collector was made, not since
        // the last call. The result is false if the time runs out.
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return bodies_.size() >= n; });
    }
    std::vector<std::string> Bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

private:
    // Declared first and so destroyed last, after the mutex its handler uses; that is why the
    // destructor stops the server explicitly.
    testing_support::LoopbackHttpServer http_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> bodies_;
    bool holding_ = false;
};

std::vector<std::string> namesIn(const std::string& body) {
    Json j;
    EXPECT_TRUE(engine::ParseJson(body, j)) << body;
    std::vector<std::string> names;
    for (const auto& event : j) names.push_back(event.at("name").get<std::string>());
    return names;
}

} // namespace

TEST(Analytics, AppendsOneJsonLinePerEvent) {
    TempDirectory dir;
    const std::string file = dir.File("events.jsonl");
    {
        Analytics analytics(options(file));
        Analytics::Install(&analytics);
        Analytics::CustomEvent("exitFromGame");
        Analytics::CustomEvent("sphereSolved", {{"solves", 3}, {"time", 41.1f}, {"proMode", 0}});
        Analytics::CustomEvent("tutorialWrongMoves", {{"wrong", std::numeric_limits<int32_t>::min()}});
        ASSERT_EQ(analytics.Recorded().size(), 3u);
        EXPECT_EQ(analytics.Recorded()[1].name, "sphereSolved");
    }
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask leaves the permission bits: the owner may read and write, nobody else may do
    // either.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Pins the written form: the parameters come out sorted by name though given as solves, time,
    // proMode, and the float 41.1 is written short, not widened to 41.0999985.
    EXPECT_NE(text.find(R"({"name":"sphereSolved","params":{"proMode":0,"solves":3,"time":41.1},"timestamp":")"),
              std::string::npos)
        << text;

    auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "exitFromGame");
    EXPECT_TRUE(lines[0]["params"].is_object() && lines[0]["params"].empty());
    float time = 0;
    // Read back as a float, the short form must give exactly the value that was recorded.
    ASSERT_TRUE(engine::ReadFloat(lines[1]["params"], "time", time));
    EXPECT_EQ(time, 41.1f);
    EXPECT_EQ(lines[2]["params"]["wrong"], std::numeric_limits<int32_t>::min());
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (const auto& line : lines) {
        EXPECT_TRUE(std::regex_match(line["timestamp"].get<std::string>(), iso)) << line["timestamp"];
    }

    // A second run appends rather than replacing.
    {
        Analytics analytics(options(file));
        analytics.Record("sphereLaunch");
    }
    EXPECT_EQ(readLines(file).size(), 4u);
}

TEST(Analytics, WithoutAnInstanceEventsAreOnlyRemembered) {
    Analytics::Install(nullptr);
    // Other tests in the process may have left events here, so the count is taken relative to this
    // one. The memory stops at 1000: from 7 it goes to 8, from 1000 it stays.
    const size_t before = Analytics::Current().Recorded().size();
    Analytics::CustomEvent("statisticsOpen", {{"sphere", 2}});
    auto recorded = Analytics::Current().Recorded();
    ASSERT_EQ(recorded.size(), std::min<size_t>(before + 1, 1000));
    EXPECT_EQ(recorded.back().name, "statisticsOpen");
    EXPECT_EQ(std::get<int32_t>(recorded.back().params.at("sphere")), 2);
}

TEST(Analytics, UninstallsItselfWhenDestroyed) {
    {
        Analytics analytics(options());
        Analytics::Install(&analytics);
        EXPECT_EQ(&Analytics::Current(), &analytics);
    }
    // The installed instance is gone by now; had it stayed current, this call would use a
    // destroyed object.
    EXPECT_NO_FATAL_FAILURE(Analytics::CustomEvent("exitToMenu"));
}

TEST(Analytics, PostsBatchesToTheCollectorAndFlushesAtShutdown) {
    LoopbackCollector collector;
    {
        Analytics analytics(options("", collector.Url(), 2));
        analytics.Record("a");
        analytics.Record("b", {{"n", 1}});
        analytics.Record("c");
        analytics.Record("d");
        analytics.Record("e");
    }  // the destructor sends what is still queued, then joins the worker
    std::vector<std::string> names;
    for (const auto& body : collector.Bodies()) {
        auto batch = namesIn(body);
        // How the five events divide into posts depends on when the worker wakes, so only the
        // limit of two per post and the overall order are checked.
        EXPECT_LE(batch.size(), 2u) << body;
        names.insert(names.end(), batch.begin(), batch.end());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST(Analytics, FullQueueDropsTheOldestAndNeverBlocksTheCaller) {
    LoopbackCollector collector;
    collector.Hold();
    LogCapture log;
    {
        Analytics analytics(options("", collector.Url(), 10, 4));
        analytics.Record("first");
        // Without this wait the first event could still be in the queue, and the count of dropped
        // ones would vary.
        ASSERT_TRUE(collector.WaitForPosts(1));  // the worker is now stuck in that post
        for (int i = 0; i < 10; ++i) analytics.Record(numbered("e", i));
        // e0 to e3 fill the four places, then e4 to e9 each push out the oldest: six dropped, e6
        // to e9 left.
        EXPECT_EQ(analytics.Dropped(), 6u);
        // Dropping affects the posts alone: the first event and the ten after it are remembered,
        // 11 in all.
        EXPECT_EQ(analytics.Recorded().size(), 11u);
        // Must come before the block ends, because the destructor joins a worker that is waiting
        // for this answer.
        collector.Release();
    }
    auto bodies = collector.Bodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(namesIn(bodies[0]), (std::vector<std::string>{"first"}));
    EXPECT_EQ(namesIn(bodies[1]), (std::vector<std::string>{"e6", "e7", "e8", "e9"}));
    EXPECT_EQ(log.Errors().size(), 1u) << "dropping is reported once: " << log.All();
}

TEST(Analytics, UnreachableCollectorDoesNotHoldUpShutdown) {
    // A port that was just free and is closed again: connections are refused at once.
    int port = 0;
    {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port is zero here, so the system picks a free one and getsockname reads it back. The
        // socket never listens.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
        ::close(fd);
    }
    TempDirectory dir;
    const std::string file = dir.File("events.jsonl");
    {
        Analytics analytics(options(file, "http://127.0.0.1:" + std::to_string(port) + "/"));
        for (int i = 0; i < 50; ++i) analytics.Record("e");
    }
    EXPECT_EQ(readLines(file).size(), 50u) << "the file keeps every event whatever the network does";
}

TEST(Analytics, RefusesACollectorThatIsNotHttp) {
    // Made before the instance, so that what its constructor logs is captured too.
    LogCapture log;
    Analytics analytics(options("", "ftp://127.0.0.1/events"));
    analytics.Record("e");
    EXPECT_EQ(log.Errors().size(), 1u) << log.All();
    EXPECT_TRUE(log.Contains("not an http:// or https:// address")) << log.All();
}
