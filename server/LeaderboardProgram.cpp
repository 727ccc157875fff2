// zs-leaderboard: the leaderboard service and its operator commands.
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/services/LeaderboardKeys.h"
#include "server/LeaderboardProgram.h"
#include "server/LeaderboardServer.h"
#include "server/NameRules.h"
#include "server/ServiceConfig.h"
#include "server/SolveVerifier.h"
#include "server/SphereGames.h"
#include "platform/services/SecureRandom.h"
#include "platform/services/LeaderboardSignature.h"

using namespace leaderboard;

namespace {

// Printed to stdout for help and to stderr after a wrong command line, both times as plain text
// and never as a format string. The defaults quoted here are typed by hand: the port and thread
// counts are set in parse, the count of 10 in Arguments and the 60 registrations in serve, so
// change both places together.
const char* const Usage = R"(Usage: zs-leaderboard COMMAND [OPTIONS]

Commands:
  serve                      run the service until SIGINT or SIGTERM
  setup                      create the games of every level (three each), with "bottomplayer"
  create-game NAME           create one game
  add-bottomplayer GAME      put "bottomplayer" (score 0) into a game
  list-games                 print the games
  top GAME [--count N]       print a game's best N entries (default 10): rank, score, user
  remove-score GAME USER     remove a user's score from a game (a cheater's); ranks close up
                             ("bottomplayer", which counts the players, is never removed)
  add-score GAME USER SCORE  set a user's score in a game by hand (encoded as the game sends it)
  keygen [--keys-file FILE]  issue a new API key and secret key (printed, or written to FILE, mode 0600)

Storage (every command but keygen):
  --sqlite FILE              SQLite file (default: leaderboard.sqlite)
  --redis URL                Redis instead, redis://host[:port][/db]; password from LEADERBOARD_REDIS_PASSWORD
  --redis-cluster NODES      a Redis Cluster instead, HOST:PORT[,HOST:PORT...] (any of its nodes)
  --redis-wait N             confirm a save only once N replicas have it (Redis and Redis Cluster)

serve options:
  --host HOST                address to listen on (default 127.0.0.1)
  --port PORT                port (default 8080)
  --threads N                requests answered at once (default 32); idle and slow
                             connections take no thread
  --io-threads N             threads reading and writing connections (default 0: the
                             request threads do it, saving two thread hand-offs per request)
  --max-connections N        connections open at once (default 20000)
  --max-connections-per-client N
                             connections open at once from one address (default 1024)
  --header-timeout SECONDS   time a request's header may take to arrive (default 10)
  --idle-timeout SECONDS     time a kept-alive connection may wait for a request (default 5)
  --clock-tolerance SECONDS  accepted distance of a request's timestamp (default 60)
  --keys-file FILE           keys as JSON {"leaderboardApiKey", "leaderboardSecretKey"};
                             without it LEADERBOARD_API_KEY and LEADERBOARD_SECRET_KEY are read
  --web DIR                  also serve the browser game from DIR (build/web/site) at /, with
                             the keys in /zs-config.json for it to sign with (see README)
  --verified-only            the time and moves games take scores only as solves this service
                             has replayed; direct saves are refused (default with --web)
  --open-saves               direct saves allowed even with --web
  --registrations-per-minute N
                             registrations one address may make per minute (default 60 with
                             --verified-only, else unlimited)
  --ticket-lifetime SECONDS  how long a solve ticket stays good (default 604800, a week)
  --quiet                    do not log refused requests
Keys: the keys file may also hold "leaderboardTicketKey" (else LEADERBOARD_TICKET_KEY), the key
that signs solve tickets; without one a fresh key is made at start and tickets last until
the service stops.
)";

// What parse makes of the command line. Storage and server options go straight into config and
// server. verifiedOnly and openSaves stay apart because serve can settle them only once it knows
// whether --web was given too.
struct Arguments {
    std::string command;
    std::vector<std::string> positional;
    ServiceConfig config;
    ServerOptions server;
    int count = 10;
    bool verifiedOnly = false;
    bool openSaves = false;
    // -1 means the option was not given, which parse can't produce from user input since it
    // accepts 0 and up. That keeps an explicit 0 (no limit) distinct from "use the default".
    int registrationsPerMinute = -1;
};

// Accepts text only when the whole of it is a number within low and high, both included. For "80x"
// stoi reads 80 and sets used to 2, which differs from the length 3, so the text is refused.
int parseNumber(const std::string& flag, const std::string& text, int low, int high) {
    try {
        std::size_t used = 0;
        int value = std::stoi(text, &used);
        // Text without digits or too large for an int makes stoi throw. The catch below swallows
        // that, so every kind of bad number ends in the one message that names the flag and its
        // range.
        if (used == text.size() && value >= low && value <= high) return value;
    } catch (const std::exception&) {
    }
    // invalid_argument is the type RunLeaderboardProgram answers with the usage text and exit code
    // 2, so errors in what the user typed should use it.
    throw std::invalid_argument(flag + " needs a number from " + std::to_string(low) + " to " + std::to_string(high));
}

// Reads the command first, then options and positional arguments in any order. An option given
// twice keeps its last value. Options are not matched to commands, and how many positional
// arguments are right is left to the command itself.
Arguments parse(int argc, char** argv) {
    Arguments a;
    // Set before the loop so that an option can override them.
    a.server.Port = 8080;
    a.server.Threads = 32;
    a.server.IoThreads = 0;
    a.server.LogRefusals = true;
    if (argc < 2) throw std::invalid_argument("No command given");
    a.command = argv[1];
    // Starts at 2, after the program's name and the command.
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the argument after the current option and moves i on, so the loop does not read
        // that value again as an option. It must be called exactly once per option that has a
        // value, and it throws when the command line ends first.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--sqlite") a.config.SqlitePath = value();
        else if (arg == "--redis") a.config.RedisUrl = value();
        else if (arg == "--redis-cluster") a.config.RedisCluster = value();
        else if (arg == "--redis-wait") a.config.RedisWait = parseNumber(arg, value(), 0, 16);
        else if (arg == "--count") a.count = parseNumber(arg, value(), 1, 1'000'000);
        else if (arg == "--keys-file") a.config.KeysFile = value();
        else if (arg == "--host") a.server.Host = value();
        else if (arg == "--port") a.server.Port = parseNumber(arg, value(), 1, 65535);
        else if (arg == "--threads") a.server.Threads = parseNumber(arg, value(), 1, 1024);
        else if (arg == "--io-threads") a.server.IoThreads = parseNumber(arg, value(), 0, 64);
        else if (arg == "--max-connections") a.server.Limits.MaxConnections = parseNumber(arg, value(), 1, 1'000'000);
        else if (arg == "--max-connections-per-client") {
            a.server.Limits.MaxConnectionsPerClient = parseNumber(arg, value(), 1, 1'000'000);
        } else if (arg == "--header-timeout") {
            a.server.Limits.HeaderTimeout = std::chrono::seconds(parseNumber(arg, value(), 1, 600));
        } else if (arg == "--idle-timeout") {
            a.server.Limits.IdleTimeout = std::chrono::seconds(parseNumber(arg, value(), 1, 3600));
        }
        else if (arg == "--clock-tolerance") a.server.ClockTolerance = std::chrono::seconds(parseNumber(arg, value(), 1, 3600));
        else if (arg == "--quiet") a.server.LogRefusals = false;
        else if (arg == "--verified-only") a.verifiedOnly = true;
        else if (arg == "--open-saves") a.openSaves = true;
        else if (arg == "--registrations-per-minute") a.registrationsPerMinute = parseNumber(arg, value(), 0, 1'000'000);
        else if (arg == "--ticket-lifetime") {
            // The upper end is 365 days, 31,536,000 seconds, which still fits an int.
            a.server.Solves.TicketLifetime = std::chrono::seconds(parseNumber(arg, value(), 60, 365 * 24 * 3600));
        }
        else if (arg == "--web") a.server.WebRoot = value();
        else if (arg == "--api-key" || arg == "--secret-key") {
            // Named here only to give a better answer than "Unknown option": arguments can be seen
            // in the process list and stay in the shell's history, so keys come from a file or the
            // environment.
            throw std::invalid_argument("Keys are not taken from the command line; use --keys-file or the environment");
        } else if (!arg.empty() && arg[0] == '-') throw std::invalid_argument("Unknown option " + arg);
        else a.positional.push_back(arg);
    }
    return a;
}

// Checks that exactly the given number of positional arguments came, then returns the first as a
// valid game name. The message is worded for one or two arguments only. Commands call it before
// they open the store, so a mistyped command touches no storage.
std::string needGameName(const Arguments& a, std::size_t arguments = 1) {
    if (a.positional.size() != arguments) {
        throw std::invalid_argument(a.command + (arguments == 1 ? " needs one game name" : " needs a game name and a user name"));
    }
    const std::string& name = a.positional[0];
    if (!NameRules::IsValidGameName(name)) {
        throw std::invalid_argument("\"" + name + "\" is not a valid game name (1 to 64 letters, digits, "
                                    "spaces, '-', '_', '.' or '\\'')");
    }
    return name;
}

// Settles the options that depend on one another, opens the store, then runs the server while this
// thread waits for a stop signal. It returns only after SIGINT or SIGTERM, or leaves by an
// exception if something fails on the way.
int serve(const Arguments& a, const ReplaySphereFactory& spheres) {
    ServerOptions options = a.server;
    engine::LeaderboardKeys keys = a.config.LoadKeys();
    options.ApiKey = keys.ApiKey;
    options.SecretKey = keys.SecretKey;
    options.Solves.TicketKey = a.config.LoadTicketKey();
    // A fresh random key keeps tickets working without any setup, but the next start makes another
    // one, so tickets signed before it no longer match.
    if (options.Solves.TicketKey.empty()) {
        options.Solves.TicketKey = engine::LeaderboardKeys::Generate().SecretKey;
        std::printf("No ticket key given: solve tickets are good until this service stops\n");
    }
    // The page's keys are public, so a service that serves the page checks every score.
    options.VerifiedOnly = a.verifiedOnly || (!options.WebRoot.empty() && !a.openSaves);
    // Must follow the line that settles VerifiedOnly. With --web alone that is true and the limit
    // becomes 60; with --web and --open-saves it is false and the limit is 0, which the server
    // takes as unlimited. A number given by the user wins in both cases, even 0.
    options.RegistrationsPerMinute =
        a.registrationsPerMinute >= 0 ? a.registrationsPerMinute : (options.VerifiedOnly ? 60 : 0);
    // The second argument is the request thread count held between 1 and 8: the default 32 gives
    // 8, while 4 stays 4.
    options.Solves.Verifier = std::make_shared<SolveVerifier>(spheres, std::max(1, std::min(options.Threads, 8)));
    auto store = a.config.OpenStore();

    // Block the stop signals before any thread starts, so only sigwait sees them.
    sigset_t stopSignals;
    // A sigset_t has to be initialised before signals are added to it. The same set serves to
    // block the signals here and to wait for them at the end.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads created from here on inherit this mask. A signal that arrives during startup stays
    // pending and is picked up by sigwait, instead of ending the process halfway.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error code; by default the
    // signal would end the whole service.
    std::signal(SIGPIPE, SIG_IGN);

    // Every open connection is a file descriptor; allow as many as the hard limit does.
    rlimit files{};
    // A process may raise its soft limit up to the hard one without privileges. Failure is not
    // fatal: the service goes on with the limit it had.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // The constructor throws invalid_argument for malformed keys, so these end the program like a
    // wrong command line, with exit code 2.
    LeaderboardServer server(options, store);
    server.Start();
    // Only a label for the line below. If several storage options were given, the cluster is named
    // before Redis and Redis before SQLite.
    const std::string storage = !a.config.RedisCluster.empty() ? "Redis Cluster " + a.config.RedisCluster
                                : !a.config.RedisUrl.empty()     ? "Redis " + a.config.RedisUrl
                                                                 : "SQLite " + a.config.SqlitePath;
    std::printf("Leaderboard service listening on %s (%s)\n", server.Url().c_str(), storage.c_str());
    if (!options.WebRoot.empty()) std::printf("The game is served from %s\n", options.WebRoot.c_str());
    // When stdout is a pipe or a file it is buffered, and without this the lines above could stay
    // unseen for as long as the service runs.
    std::fflush(stdout);
    int signal = 0;
    // Blocks this thread until one of the two signals is pending; the server's own threads do the
    // work meanwhile.
    sigwait(&stopSignals, &signal);
    std::printf("Stopping\n");
    server.Stop();
    return 0;
}

// Runs the one command that matches and returns the exit code: 0 when done, 1 when it failed after
// printing why. Mistakes in the arguments are thrown instead, and the caller turns them into code
// 2.
int run(const Arguments& a, const ReplaySphereFactory& spheres) {
    if (a.command == "serve") return serve(a, spheres);
    if (a.command == "keygen") {
        engine::LeaderboardKeys keys = engine::LeaderboardKeys::Generate();
        // Printed in the same JSON form that --keys-file reads, so the output can be redirected
        // into such a file.
        if (a.config.KeysFile.empty()) {
            std::printf("{\n  \"leaderboardApiKey\": \"%s\",\n  \"leaderboardSecretKey\": \"%s\"\n}\n",
                        keys.ApiKey.c_str(), keys.SecretKey.c_str());
            return 0;
        }
        std::string error;
        if (!ServiceConfig::WriteKeysFile(a.config.KeysFile, keys, error)) {
            std::fprintf(stderr, "zs-leaderboard: %s\n", error.c_str());
            return 1;
        }
        std::printf("New keys written to %s\n", a.config.KeysFile.c_str());
        return 0;
    }
    if (a.command == "setup") {
        auto store = a.config.OpenStore();
        SphereGames::SetUp(*store);
        // Lists every game the store now holds, including those that were there before setup.
        for (const auto& name : store->Games()) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (a.command == "create-game") {
        std::string name = needGameName(a);
        auto store = a.config.OpenStore();
        // Both formats take exactly one string, so the name fits whichever is chosen. A game that
        // already exists still gives exit code 0, which lets a script repeat the command.
        std::printf(store->CreateGame(name) ? "Created \"%s\"\n" : "\"%s\" already exists\n", name.c_str());
        return 0;
    }
    if (a.command == "add-bottomplayer") {
        std::string name = needGameName(a);
        auto store = a.config.OpenStore();
        if (!store->HasGame(name)) {
            std::fprintf(stderr, "zs-leaderboard: there is no game named \"%s\"\n", name.c_str());
            return 1;
        }
        SphereGames::AddBottomPlayer(*store, name);
        std::printf("\"bottomplayer\" is in \"%s\"\n", name.c_str());
        return 0;
    }
    if (a.command == "top") {
        std::string name = needGameName(a);
        auto store = a.config.OpenStore();
        if (!store->HasGame(name)) {
            std::fprintf(stderr, "zs-leaderboard: there is no game named \"%s\"\n", name.c_str());
            return 1;
        }
        for (const auto& entry : store->ListTop(name, a.count)) {
            // Seventeen significant digits are enough to read back the very same double, at the
            // price of output such as 0.10000000000000001 for 0.1. The user comes last, after
            // tabs, so the columns are easy to split.
            std::printf("%lld\t%.17g\t%s\n", entry.Rank, entry.Score, entry.User.c_str());
        }
        return 0;
    }
    if (a.command == "remove-score") {
        // Asking for two arguments here is what makes reading positional[1] below valid.
        std::string name = needGameName(a, 2);
        const std::string& user = a.positional[1];
        if (!NameRules::IsValidUserName(user)) {
            throw std::invalid_argument("\"" + user + "\" is not a valid user name (1 to 64 letters, digits, '-' or '_')");
        }
        // Its rank minus one is the game's player count; without it the counts go wrong.
        if (user == LeaderboardContract::BottomPlayerName) {
            std::fprintf(stderr, "zs-leaderboard: \"%s\" keeps the count of a game's players and cannot be removed\n",
                         user.c_str());
            return 1;
        }
        auto store = a.config.OpenStore();
        if (!store->HasGame(name)) {
            std::fprintf(stderr, "zs-leaderboard: there is no game named \"%s\"\n", name.c_str());
            return 1;
        }
        // Nothing to remove is not an error: the score is gone either way, so the exit code stays
        // 0.
        if (!store->RemoveScore(name, user)) {
            std::printf("\"%s\" has no score in \"%s\"\n", user.c_str(), name.c_str());
            return 0;
        }
        std::printf("Removed the score of \"%s\" from \"%s\"\n", user.c_str(), name.c_str());
        return 0;
    }
    if (a.command == "add-score") {
        // Counted here because needGameName has wording for one or two arguments only.
        if (a.positional.size() != 3) throw std::invalid_argument("add-score needs a game name, a user name and a score");
        // A copy cut down to the game name passes needGameName's count of one, so the name is
        // checked by the same rule as elsewhere. The user and the score are still read from the
        // full list in a.
        Arguments one = a;
        one.positional.resize(1);
        std::string name = needGameName(one);
        const std::string& user = a.positional[1];
        // "bottomplayer" is refused along with malformed names, since the count of a game's
        // players hangs on its rank.
        if (!NameRules::IsValidUserName(user) || user == NameRules::BottomPlayerName) {
            throw std::invalid_argument("\"" + user + "\" is not a player's user name (1 to 64 letters, digits, '-' or '_')");
        }
        double score = 0.0;
        try {
            std::size_t used = 0;
            // stod stops at the first character it can't use and reports how far it got, so
            // "12abc" gives 12 with used at 3. A number beyond a double's range, such as 1e999,
            // throws.
            score = std::stod(a.positional[2], &used);
            // stod also reads "nan" and "inf", which isfinite turns away. The exception thrown
            // here is caught just below, so all bad scores share one message.
            if (used != a.positional[2].size() || !std::isfinite(score)) throw std::invalid_argument("");
        } catch (const std::exception&) {
            throw std::invalid_argument("\"" + a.positional[2] + "\" is not a score");
        }
        auto store = a.config.OpenStore();
        if (!store->HasGame(name)) {
            std::fprintf(stderr, "zs-leaderboard: there is no game named \"%s\"\n", name.c_str());
            return 1;
        }
        // Goes directly to the store, without the request signature or the solve check that the
        // running service applies.
        store->PutScore(name, user, score);
        std::printf("\"%s\" has %.17g in \"%s\"\n", user.c_str(), score, name.c_str());
        return 0;
    }
    if (a.command == "list-games") {
        auto store = a.config.OpenStore();
        for (const auto& name : store->Games()) std::printf("%s\n", name.c_str());
        return 0;
    }
    throw std::invalid_argument("Unknown command " + a.command);
}

} // namespace

namespace leaderboard {

// Maps every outcome to an exit code: 0 for success and help, 2 for a wrong command line, 1 for
// other failures. Help is recognised only as the first argument; after a command, --help reaches
// parse and counts as an unknown option.
int RunLeaderboardProgram(int argc, char** argv, const ReplaySphereFactory& spheres) {
    if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "help")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    try {
        // invalid_argument is itself a std::exception, so its handler has to stand first; the
        // other way round the usage text would never be printed.
        return run(parse(argc, argv), spheres);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "zs-leaderboard: %s\n\n%s", error.what(), Usage);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zs-leaderboard: %s\n", error.what());
        return 1;
    }
}

} // namespace leaderboard
