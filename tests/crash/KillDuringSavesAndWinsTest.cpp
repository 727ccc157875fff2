// The real game killed with SIGKILL at random moments while it saves moves and records a
// win, then its store reopened: every save it had finished is there, a win is there whole
// or not at all, and the file passes SQLite's integrity check. The moments are drawn from
// a seed (ZS_CRASH_SEED overrides it), printed with any failure.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "core/SphereState.h"
#include "platform/services/PreferencesStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

namespace {

using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__)
// The sanitized debug game takes seconds to start: a few trials, for its memory checks.
constexpr int Trials = 6;
constexpr auto TimeBudget = std::chrono::seconds(30);
#else
constexpr int Trials = 40;
constexpr auto TimeBudget = std::chrono::seconds(60);
#endif

// Three turns of one ring, each saved; the fourth turns it back to solved: the win. Each
// "saved N" and "won" is printed only once the store has put it on the disk.
constexpr const char* Script =
    "wait 2 frames\n"
    "drag 180 620 180 900 12\nwait 0.3 seconds\nflush\necho saved 1\n"
    "drag 180 620 180 900 12\nwait 0.3 seconds\nflush\necho saved 2\n"
    "drag 180 620 180 900 12\nwait 0.3 seconds\nflush\necho saved 3\n"
    "drag 180 620 180 900 12\nwait 0.1 seconds\nflush\necho won\n"
    "wait 200 seconds\n";

// The line after which a trial's kill is timed, and the spread of the delay; the moment
// right after "saved 3" is the fourth turn and the win.
struct Moment {
    const char* after;  // empty: timed from the start
    int maxDelayMicros;
};
constexpr Moment Moments[] = {{"", 300000}, {"saved 1", 12000}, {"saved 2", 12000},
                              {"saved 3", 6000}, {"saved 3", 6000}, {"saved 3", 6000}, {"won", 12000}};

struct Outcome {
    bool killed = false;
    int savedMoves = 0;  // the last "saved N" printed
    bool won = false;
};

// Runs the game until the kill (or its own end) and reports what it printed.
Outcome runAndKill(const std::string& dataDir, const std::string& scriptPath, const Moment& moment, int delayMicros) {
    int fds[2];
    Outcome outcome;
    if (::pipe(fds) != 0) return outcome;
    const std::string game = std::string(ZS_BINARY_DIR) + "/app/zorveks-sphere";
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        std::freopen("/dev/null", "w", stderr);
        ::execl(game.c_str(), game.c_str(), "--headless", "--sphere", "eight", "--scramble", "0", "--no-sound",
                "--script", scriptPath.c_str(), "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    const auto start = Clock::now();
    auto killAt = moment.after[0] ? Clock::time_point::max() : start + std::chrono::microseconds(delayMicros);
    std::string pending;
    auto onLine = [&](const std::string& line) {
        if (line.rfind("saved ", 0) == 0) outcome.savedMoves = std::atoi(line.c_str() + 6);
        if (line == "won") outcome.won = true;
        if (killAt == Clock::time_point::max() && line == moment.after) {
            killAt = Clock::now() + std::chrono::microseconds(delayMicros);
        }
    };
    for (;;) {
        int timeoutMs = 30000;
        if (!outcome.killed && killAt != Clock::time_point::max()) {
            auto left = std::chrono::duration_cast<std::chrono::microseconds>(killAt - Clock::now()).count();
            if (left <= 0) {
                ::kill(child, SIGKILL);
                outcome.killed = true;
                continue;  // what it printed before it died still counts
            }
            timeoutMs = static_cast<int>((left + 999) / 1000);
        }
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) == 0) {
            if (outcome.killed || killAt == Clock::time_point::max()) break;  // hung: the checks tell
            continue;
        }
        char buf[4096];
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
            onLine(pending.substr(0, nl));
        }
    }
    ::close(fds[0]);
    if (!outcome.killed) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.killed = outcome.killed && WIFSIGNALED(status);
    return outcome;
}

std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        } else {
            verdict = sqlite3_errmsg(db);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return verdict;
}

// Every record the first win of the eight-colour sphere leaves, as (key, present) checks.
// ("BeatPreviousSphere" is left out: quitting clears it again.)
std::vector<std::pair<std::string, bool>> winRecords(const engine::PreferencesStore& s) {
    return {{"LastAssembledType", s.GetInt("LastAssembledType") == 3},
            {"Tutorial0", s.GetInt("Tutorial0") == 1},
            {"Tutorial1", s.GetInt("Tutorial1") == 1},
            {"Regular2", s.GetInt("Regular2") == 1},
            {"Regular+2", s.GetInt("Regular+2") == 1},
            {"RegularSolves2", s.GetInt("RegularSolves2") == 1},
            {"Glow2", s.GetInt("Glow2") == 1},
            {"BestTime", s.HasKey("BestTime")},
            {"SavedSphere3 erased", s.HasKey("SavedSphere3") && s.GetString("SavedSphere3").empty()}};
}

} // namespace

TEST(CrashSafety, KillsDuringSavesAndWinsLoseNoFinishedSaveAndLeaveNoPartialWin) {
    const char* given = std::getenv("ZS_CRASH_SEED");
    const unsigned seed = given && *given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : 20261225u;
    SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with ZS_CRASH_SEED=" + std::to_string(seed) + ")");
    std::mt19937 random(seed);
    testing_support::TempDirectory dir;
    const std::string scriptPath = dir.File("saves-and-a-win.txt");
    std::ofstream(scriptPath) << Script;

    int kills = 0, killsAroundTheWin = 0, wholeWins = 0;
    const auto began = Clock::now();
    int trial = 0;
    for (; trial < Trials && Clock::now() - began < TimeBudget; ++trial) {
        const Moment& moment = Moments[std::uniform_int_distribution<size_t>(0, std::size(Moments) - 1)(random)];
        const int delay = std::uniform_int_distribution<int>(0, moment.maxDelayMicros)(random);
        SCOPED_TRACE("trial " + std::to_string(trial) + ": killed " + std::to_string(delay) + " us after " +
                     (moment.after[0] ? std::string("\"") + moment.after + "\"" : std::string("the start")));
        const std::string data = dir.File("data-" + std::to_string(trial));
        const Outcome out = runAndKill(data, scriptPath, moment, delay);
        kills += out.killed;
        killsAroundTheWin += out.killed && out.savedMoves == 3 && !out.won;

        const std::string path = data + "/preferences.sqlite";
        if (!std::filesystem::exists(path)) {
            EXPECT_EQ(out.savedMoves, 0) << "a save was reported but there is no store";
            continue;
        }
        ASSERT_EQ(integrityCheck(path), "ok");
        testing_support::LogCapture log;
        engine::PreferencesStore store(path);
        ASSERT_TRUE(store.MovedAsidePath().empty()) << log.All();
        ASSERT_FALSE(store.IsReadOnly()) << log.All();

        const auto records = winRecords(store);
        size_t present = 0;
        std::string which;
        for (const auto& [key, there] : records) {
            present += there;
            which += key + (there ? " yes, " : " no, ");
        }
        EXPECT_TRUE(present == 0 || present == records.size()) << "a partial win: " << which;
        const bool wonInStore = present == records.size();
        wholeWins += wonInStore;
        if (out.won) {
            EXPECT_TRUE(wonInStore) << "the win was reported kept but is not: " << which;
        }
        if (!wonInStore && out.savedMoves > 0) {
            SphereState saved;
            ASSERT_TRUE(SphereState::FromJson(store.GetString("SavedSphere3"), saved, nullptr))
                << "the saved game is missing or damaged";
            EXPECT_GE(saved.Rotations, out.savedMoves) << "a finished save was lost";
            EXPECT_LE(saved.Rotations, 3);
        }
        store.Close();
        std::filesystem::remove_all(data);
    }
    std::printf("crash safety: %d trials in %.1f s, %d killed (%d around the win), %d wins kept whole, seed %u\n",
                trial, std::chrono::duration<double>(Clock::now() - began).count(), kills, killsAroundTheWin,
                wholeWins, seed);
    EXPECT_GE(kills, trial / 2) << "most trials should end in a kill";
}
