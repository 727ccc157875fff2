// The nonce file of a SQLite-backed service survives a killed writer and is rebuilt when
// found damaged.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/services/LeaderboardSignature.h"
#include "server/SqliteNonceLog.h"
#include "tests/support/TempDirectory.h"

namespace {

using leaderboard::RequestNonce;
using leaderboard::SqliteNonceLog;

// Gives "ok" for a whole file, the faults joined by "; " for a damaged one, or the error if it
// cannot be opened. The file is opened without the create flag, so a missing one is an error and
// not a new, empty database that would pass.
std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                auto& text = *static_cast<std::string*>(out);
                if (values[0]) text += std::string(text.empty() ? "" : "; ") + values[0];
                return 0;
            },
            &verdict, nullptr);
    } else {
        // Copied before the close, as the message belongs to the handle. The handle needs closing
        // after a failed open too.
        verdict = sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return verdict;
}

// Pads to 32 hexadecimal digits, so 10 ends in "0a". -1 prints as ffffffff, well away from the
// numbers the writers use.
std::string nonce(int i) {
    char text[40];
    std::snprintf(text, sizeof text, "%032x", i);
    return text;
}

// A writer that keeps using nonces which expire at once, so the file is cleared of them
// every so often too; it reports each 100 uses on the pipe.
[[noreturn]] void writeUntilKilled(const std::string& path, int report, int first) {
    SqliteNonceLog log(path);
    char tick = 't';
    for (int i = 0;; ++i) {
        // _exit leaves the forked child at once, without running the exit handlers it inherited
        // from the test process.
        if (i % 100 == 99 && ::write(report, &tick, 1) != 1) _exit(1);
        log.Use(RequestNonce{nonce(first + i), std::chrono::milliseconds(0)});
    }
}

TEST(NonceLogTest, AWriterKilledAtAnyMomentLeavesAWholeFile) {
    testing_support::TempDirectory dir;
    const std::string path = dir.File("leaderboard.sqlite-nonces");
    // The fixed seed repeats the same tick counts on each test run, though the exact step a kill
    // lands on still varies.
    std::mt19937 random(17);
    constexpr int Runs = 40;
    for (int run = 0; run < Runs; ++run) {
        SCOPED_TRACE(run);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // Each run starts a million further on, so a writer does not meet nonces that an
            // earlier one left in the file.
            writeUntilKilled(path, pipeFds[1], run * 1'000'000);
        }
        ::close(pipeFds[1]);
        // Killed after a random number of uses, at whatever step it is in then.
        const int ticks = 1 + static_cast<int>(random() % 40);
        char tick;
        // The parent has closed its own write end, so if the child dies early the read returns 0
        // and the loop ends instead of hanging.
        int seen = 0;
        while (seen < ticks && ::read(pipeFds[0], &tick, 1) == 1) ++seen;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeFds[0]);
        // Fewer ticks would mean that the child ended before the kill, and the run would show
        // nothing about killed writers.
        ASSERT_EQ(seen, ticks) << "the writer stopped by itself";
        ASSERT_EQ(integrity(path), "ok");
    }
    // After forty kills the same file must still do its work: accept a new nonce and refuse it the
    // second time.
    SqliteNonceLog log(path);
    EXPECT_TRUE(log.Use(RequestNonce{nonce(-1), std::chrono::seconds(60)}));
    EXPECT_FALSE(log.Use(RequestNonce{nonce(-1), std::chrono::seconds(60)}));
}

TEST(NonceLogTest, ADamagedFileIsReplacedWhenOpened) {
    testing_support::TempDirectory dir;
    const std::string path = dir.File("leaderboard.sqlite-nonces");
    {
        SqliteNonceLog log(path);
        for (int i = 0; i < 5000; ++i) log.Use(RequestNonce{nonce(i), std::chrono::seconds(60)});
    }
    // Overwrite the expiry index's first page, as a torn write would leave it.
    int rootPage = 0;
    int pageSize = 0;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'nonces_by_expiry'", -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW) rootPage = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW) pageSize = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        // Moves the pages from the write-ahead log into the main file and empties the log.
        // Otherwise SQLite could read a good copy of the page from the log and the damage would
        // not show.
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // Zero would mean that the index was not found, and page 1 holds the database header, which
    // must stay readable for this test.
    ASSERT_GT(rootPage, 1);
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // Pages are numbered from 1, so page 3 of a file with 4096-byte pages starts at byte 8192.
        file.seekp(static_cast<std::streamoff>(rootPage - 1) * pageSize);
        const std::string garbage(static_cast<std::size_t>(pageSize), '\x5a');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    // Makes sure the damage is real, as the rest of the test would prove nothing on a sound file.
    ASSERT_NE(integrity(path), "ok");

    SqliteNonceLog log(path);
    // These numbers lie outside the 0 to 4999 used before, so they must be accepted whether or not
    // old entries were kept.
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(log.Use(RequestNonce{nonce(100000 + i), std::chrono::seconds(60)}));
    // The replaced file must remember as well as accept: the first of the new nonces is refused
    // when used again.
    EXPECT_FALSE(log.Use(RequestNonce{nonce(100000), std::chrono::seconds(60)}));
    EXPECT_EQ(integrity(path), "ok");
}

} // namespace
