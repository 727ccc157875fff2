// zs-leaderboard-load: fills a game with users and drives a running service with signed
// requests from several connections, reporting throughput and latency percentiles. The
// connections run on event loops (one thread unless --threads says more), each with one
// request in flight, so the generator weighs on the measured machine about as little as
// redis-benchmark's client does.
// Only for loopback benchmarks (scripts/bench-leaderboard.sh).
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <memory>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/LeaderboardProtocol.h"
#include "platform/services/LeaderboardSignature.h"
#include "server/RedisClusterRouter.h"
#include "server/ServiceConfig.h"
#include "server/tools/RequestLoop.h"

using namespace leaderboard;
using Clock = std::chrono::steady_clock;

namespace {

// One set of fields serves all commands, and each reads only what it needs: `seconds` is the
// measured time for run and the holding time for idle.
struct Options {
    std::string command;
    ServiceConfig config;
    std::string url = "http://127.0.0.1:8080";
    std::string game = "Bench Time";
    std::string op = "rank";
    int users = 1000000;
    int connections = 1;
    int threads = 1;  // event-loop threads of `run`
    double seconds = 10;
    double warmup = 1;
};

// Pads to seven digits, so 42 gives "user0000042". fill and run both name users through here,
// which is what makes a run's requests hit users that were filled; an index of eight digits just
// gives a longer name.
std::string userName(int index) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "user%07d", index);
    return buffer;
}

// Takes the command from argv[1] and then reads strict name and value pairs, so the last of a
// repeated option wins. The command itself is not checked here but in main. Text that stoi or stod
// can't read throws, and main reports it.
Options parse(int argc, char** argv) {
    Options o;
    if (argc < 2) throw std::invalid_argument("usage: zs-leaderboard-load fill|run [options]");
    o.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // Checked before the name is looked at, so there are no options without a value, and an
        // unknown one standing last is reported as needing a value.
        if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
        std::string v = argv[++i];
        if (arg == "--sqlite") o.config.SqlitePath = v;
        else if (arg == "--redis") o.config.RedisUrl = v;
        else if (arg == "--redis-cluster") o.config.RedisCluster = v;
        else if (arg == "--keys-file") o.config.KeysFile = v;
        else if (arg == "--url") o.url = v;
        else if (arg == "--game") o.game = v;
        else if (arg == "--op") o.op = v;
        else if (arg == "--users") o.users = std::stoi(v);
        else if (arg == "--connections") o.connections = std::stoi(v);
        else if (arg == "--threads") o.threads = std::stoi(v);
        else if (arg == "--seconds") o.seconds = std::stod(v);
        else if (arg == "--warmup") o.warmup = std::stod(v);
        else throw std::invalid_argument("unknown option " + arg);
    }
    return o;
}

// Splits at commas and keeps empty pieces: "A,B" gives two names and "" gives one empty name. The
// result thus holds at least one entry, which run relies on when it takes a random number modulo
// the count.
std::vector<std::string> gamesOf(const std::string& list) {
    std::vector<std::string> games;
    std::size_t start = 0;
    for (;;) {
        auto comma = list.find(',', start);
        games.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return games;
        start = comma + 1;
    }
}

// Writes the users of each listed game straight into the store, without going through the service.
// A repeated name in the list is filled again.
int fill(const Options& o) {
  for (const std::string& game : gamesOf(o.game)) {
    auto store = o.config.OpenStore();
    store->CreateGame(game);
    // The fixed seed sits inside the loop over games, so each game, and each later fill by the
    // same build, gets the same scores for the same users.
    std::mt19937_64 random(42);
    std::uniform_int_distribution<int> tenths(0, 29999);
    // The batch bounds how many names and scores are held in memory at once: a million users go
    // out as ten calls of SaveScores.
    constexpr int Batch = 100000;
    auto start = Clock::now();
    for (int first = 0; first < o.users; first += Batch) {
        std::vector<std::pair<std::string, double>> scores;
        for (int i = first; i < std::min(o.users, first + Batch); ++i) {
            // Times run from 10.0 to 3009.9 in tenths, so the stored scores lie between about
            // 596990 and 599990, a shorter time giving a higher score. Saves made by run start at
            // 599999 and depend on this upper end.
            const float time = 10.0f + static_cast<float>(tenths(random)) * 0.1f;
            scores.emplace_back(userName(i), static_cast<double>(600000.0f - time));
        }
        store->SaveScores(game, scores);
    }
    std::printf("filled game=\"%s\" users=%d in %.1f s\n", game.c_str(), o.users,
                std::chrono::duration<double>(Clock::now() - start).count());
  }
  return 0;
}

// The loopback address and port of an "http://host:port" URL.
std::pair<std::uint32_t, std::uint16_t> addressOf(const std::string& url) {
    std::string rest = url.rfind("http://", 0) == 0 ? url.substr(7) : url;
    rest = rest.substr(0, rest.find('/'));
    const auto colon = rest.rfind(':');
    std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
    const int port = colon == std::string::npos ? 80 : std::stoi(rest.substr(colon + 1));
    // The one name that is understood; inet_pton reads only numeric addresses, so no lookup is
    // made for other hosts.
    if (host == "localhost") host = "127.0.0.1";
    in_addr address{};
    if (::inet_pton(AF_INET, host.c_str(), &address) != 1 || port <= 0 || port > 65535) {
        throw std::invalid_argument("--url needs an IPv4 address and port, as http://127.0.0.1:8080");
    }
    // The address goes back in host order, as RequestLoop::Settings expects; the loop turns it
    // round again when it connects.
    return {ntohl(address.s_addr), static_cast<std::uint16_t>(port)};
}

// A JSON string literal of the text.
std::string quoted(const std::string& text) { return nlohmann::json(text).dump(); }

// Builds one request maker, shares it among the event loops, runs them to the end and merges their
// results into one line of figures.
int run(const Options& o) {
    const engine::LeaderboardKeys keys = o.config.LoadKeys();
    // This path is both requested and signed, so the two can't differ. The health operation
    // ignores it and sends an unsigned GET to its own path.
    const std::string path = o.op == "save"   ? engine::LeaderboardProtocol::SavePath
                             : o.op == "rank" ? engine::LeaderboardProtocol::RankPath
                                              : engine::LeaderboardProtocol::TopPath;
    const auto [address, port] = addressOf(o.url);
    const std::string host = "Host: " + o.url.substr(o.url.find("//") == std::string::npos ? 0 : o.url.find("//") + 2);
    std::vector<std::string> games;
    // Quoted once here because the names go into every body as ready JSON literals; escaping them
    // per request would cost the generator time.
    for (const std::string& game : gamesOf(o.game)) games.push_back(quoted(game));

    std::atomic<long long> saveCounter{0};
    // Every loop thread calls this same function at once. It only reads what it captures, apart
    // from the atomic counter, and draws from the random source of the calling connection;
    // anything added here must keep to that.
    auto make = [&](std::mt19937& random) {
        std::uniform_int_distribution<int> pick(0, o.users - 1);
        if (o.op == "health") {
            return "GET " + std::string(engine::LeaderboardProtocol::HealthPath) + " HTTP/1.1\r\n" + host + "\r\n\r\n";
        }
        // The same body nlohmann would write: keys in order, no spaces.
        std::string body;
        if (o.op == "top") {
            // For example {"count":1,"game":"Bench Time"}.
            body = "{\"count\":1,\"game\":" + games[random() % games.size()] + "}";
        } else {
            body = "{\"game\":" + games[random() % games.size()];
            if (o.op == "save") {
                // Always above the filled scores and rising, so every save improves.
                const double score = 599999.0 + static_cast<double>(saveCounter.fetch_add(1)) * 1e-6;
                char number[32];
                // to_chars writes the shortest text that reads back as the same double, so steps
                // of a millionth survive. It adds no terminating zero, hence the string is built
                // from the two pointers.
                const auto written = std::to_chars(number, number + sizeof number, score);
                body += ",\"score\":" + std::string(number, written.ptr);
            }
            body += ",\"user\":\"" + userName(pick(random)) + "\"}";
        }
        // Time and nonce are made anew for each request, and the same values must go into the
        // headers and into Sign. The body is signed as the exact text sent, so it must not change
        // after this point.
        const std::int64_t ts = engine::LeaderboardSignature::UnixSecondsNow();
        const std::string nonce = engine::LeaderboardSignature::NewNonce();
        std::string request = "POST " + path + " HTTP/1.1\r\n" + host + "\r\n";
        request += std::string(engine::LeaderboardSignature::ApiKeyHeader) + ": " + keys.ApiKey + "\r\n";
        request += std::string(engine::LeaderboardSignature::TimestampHeader) + ": " + std::to_string(ts) + "\r\n";
        request += std::string(engine::LeaderboardSignature::NonceHeader) + ": " + nonce + "\r\n";
        request += std::string(engine::LeaderboardSignature::SignatureHeader) + ": " +
                   engine::LeaderboardSignature::Sign(keys.SecretKey, "POST", path, keys.ApiKey, ts, nonce, body) +
                   "\r\n";
        // The empty line ends the head, and Content-Length counts the body's bytes, so the service
        // knows where the request stops on a connection that stays open.
        request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        request += body;
        return request;
    };

    // All loops share these moments, taken before any connection is opened, so connecting uses up
    // part of the warm-up. With the defaults, requests sent from 1 s on are measured, and no new
    // ones start after 11 s.
    const auto begin = Clock::now();
    const auto measureFrom = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.warmup));
    const auto end = measureFrom + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    // The connections dealt out over the threads as evenly as they go.
    const int threads = std::clamp(o.threads, 1, std::max(1, o.connections));
    // Held by pointer because a RequestLoop can be neither copied nor moved, which a growing
    // vector would need.
    std::vector<std::unique_ptr<RequestLoop>> loops;
    for (int t = 0, first = 0; t < threads; ++t) {
        RequestLoop::Settings settings;
        settings.address = address;
        settings.port = port;
        // The first loops take the remainder: 10 connections over 4 threads become 3, 3, 2 and 2,
        // with first seeds 0, 3, 6 and 8. The seeds run on across loops so that no two connections
        // draw the same sequence.
        settings.connections = o.connections / threads + (t < o.connections % threads ? 1 : 0);
        settings.firstSeed = static_cast<unsigned>(first);
        settings.measureFrom = measureFrom;
        settings.end = end;
        first += settings.connections;
        loops.push_back(std::make_unique<RequestLoop>(settings, make));
    }
    std::vector<std::thread> running;
    // Loop 0 runs on the calling thread, so one thread fewer is started. `t` is captured by value
    // because it changes while the threads start.
    for (int t = 1; t < threads; ++t) running.emplace_back([&loops, t] { loops[static_cast<std::size_t>(t)]->Run(); });
    loops[0]->Run();
    // The loops' latencies and errors are plain members, so they may be read only once all threads
    // have been joined.
    for (auto& thread : running) thread.join();

    std::vector<float> all;
    long long errors = 0;
    for (const auto& loop : loops) {
        all.insert(all.end(), loop->Latencies().begin(), loop->Latencies().end());
        errors += loop->Errors();
    }
    // The percentiles below pick by position and need the samples in order.
    std::sort(all.begin(), all.end());
    auto percentile = [&](double p) -> double {
        // Without this, size() - 1 would wrap round to a huge index when nothing was measured.
        if (all.empty()) return 0.0;
        // The position is cut down to a whole one, without interpolation: with 10 samples p99
        // gives 0.99 * 9 = 8.91, so index 8, the second slowest.
        std::size_t index = static_cast<std::size_t>(p * static_cast<double>(all.size() - 1));
        return all[index];
    };
    // `requests` counts only measured answers with status 200, while `errors` covers the whole
    // run, warm-up included. 600000 samples over 10 seconds print as rps=60000.
    std::printf("op=%s connections=%d requests=%zu errors=%lld rps=%.0f p50_us=%.0f p99_us=%.0f\n",
                o.op.c_str(), o.connections, all.size(), errors,
                static_cast<double>(all.size()) / o.seconds, percentile(0.50), percentile(0.99));
    // A single error makes the exit status 1, so a calling script notices a run that was not
    // clean.
    return errors == 0 ? 0 : 1;
}

// Opens connections that send nothing and holds them, so the service's memory per idle
// connection can be read meanwhile; prints "holding N" once they are all open.
int idle(const Options& o) {
    // Only the port is taken from the URL; the connections go to the loopback address whatever
    // host it names.
    auto colon = o.url.rfind(':');
    const int port = std::stoi(o.url.substr(colon + 1));
    std::vector<int> sockets;
    for (int i = 0; i < o.connections; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (fd >= 0) ::close(fd);
            // The first failure ends the opening, but the sockets already open are still held and
            // counted; the exit status then tells that fewer were reached than asked.
            break;
        }
        sockets.push_back(fd);
    }
    std::printf("holding %zu\n", sockets.size());
    // Stdout to a pipe or file is buffered, so without the flush a waiting script would see the
    // line only after the sleep.
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    for (int fd : sockets) ::close(fd);
    return sockets.size() == static_cast<std::size_t>(o.connections) ? 0 : 1;
}

} // namespace

// Polls the health path until the service answers, for at most ten seconds.
int waitReady(const Options& o) {
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < giveUp) {
        // A new client for each attempt, so nothing of a failed connection carries over to the
        // next.
        httplib::Client client(o.url);
        client.set_connection_timeout(std::chrono::milliseconds(200));
        auto result = client.Get(engine::LeaderboardProtocol::HealthPath);
        // `result` is false when no answer came at all; that and any other status lead to another
        // try after a short pause.
        if (result && result->status == 200) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "zs-leaderboard-load: %s did not answer\n", o.url.c_str());
    return 1;
}

// Exit status 0 means success, 1 a failed command or a thrown error, and 2 an unknown command.
int main(int argc, char** argv) {
    try {
        // Handled before parse because it takes no options. The port is free again once the
        // process ends, so the caller should use it soon.
        if (argc >= 2 && std::string(argv[1]) == "free-port") {
            httplib::Server probe;
            int port = probe.bind_to_any_port("127.0.0.1");
            std::printf("%d\n", port);
            return port > 0 ? 0 : 1;
        }
        Options o = parse(argc, argv);
        // Each connection needs a file descriptor, so the soft limit is raised to the hard one. If
        // that fails the command goes on with the limit it has.
        rlimit files{};
        if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
            files.rlim_cur = files.rlim_max;
            setrlimit(RLIMIT_NOFILE, &files);
        }
        if (o.command == "fill") return fill(o);
        if (o.command == "run") return run(o);
        if (o.command == "wait-ready") return waitReady(o);
        if (o.command == "idle") return idle(o);
        if (o.command == "slot") {
            // Takes the whole --game text as one key; a list with commas is not split here.
            std::printf("%d\n", RedisClusterRouter::SlotOf(o.game));
            return 0;
        }
        std::fprintf(stderr, "usage: zs-leaderboard-load fill|run|idle|wait-ready|free-port [options]\n");
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zs-leaderboard-load: %s\n", error.what());
        return 1;
    }
}
