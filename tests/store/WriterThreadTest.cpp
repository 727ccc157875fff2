// The store's writer thread: reads see every write at once, a write never waits for the
// disk, and what was written reaches the file in order. Run under ThreadSanitizer too.
#include "platform/services/PreferencesStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Numbered.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sqlite3.h>
#include <thread>

using engine::PreferencesStore;
using testing_support::LogCapture;
using testing_support::numbered;
using testing_support::TempDirectory;

namespace {

// Another connection that holds the file's write lock while it lives, as a second copy of
// the game or a slow disk would keep the writer waiting.
class WriteLockHolder {
public:
    explicit WriteLockHolder(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLockHolder() {
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

} // namespace

TEST(PreferencesWriter, WritesDoNotWaitForALockedFileAndLandOnceItIsFree) {
    TempDirectory dir;
    const std::string path = dir.File("preferences.sqlite");
    LogCapture log;
    PreferencesStore store(path);
    ASSERT_TRUE(store.SetString("SavedSphere3", "before"));
    ASSERT_TRUE(store.Flush());
    {
        WriteLockHolder holder(path);
        // The file is locked: a store that wrote before returning would wait here and fail.
        for (int i = 0; i < 50; ++i) ASSERT_TRUE(store.SetString("SavedSphere3", numbered("move ", i)));
        EXPECT_EQ(store.GetString("SavedSphere3"), "move 49") << "reads see the newest value at once";
    }
    EXPECT_TRUE(store.Flush()) << log.All();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = 'SavedSphere3'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "move 49");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST(PreferencesWriter, ConcurrentReadersSeeEachWriteAndTheFileEndsWithTheLast) {
    TempDirectory dir;
    const std::string path = dir.File("preferences.sqlite");
    constexpr int Writes = 3000;
    {
        PreferencesStore store(path);
        std::atomic<bool> done{false};
        std::atomic<int> backwards{0};
        // The leaderboard's answers and the ads' handlers read from their threads.
        std::thread reader([&] {
            int seen = -1;
            while (!done.load()) {
                int now = store.GetInt("counter", -1);
                if (now < seen) backwards.fetch_add(1);
                seen = now;
                (void)store.GetString(numbered("text", now));
            }
        });
        for (int i = 0; i < Writes; ++i) {
            store.SetString(numbered("text", i), numbered("value ", i));
            store.SetInt("counter", i);
            if (i % 500 == 0) store.Flush();
        }
        done.store(true);
        reader.join();
        EXPECT_EQ(backwards.load(), 0) << "a read went back to an older value";
    }  // closing stores what is still on its way
    PreferencesStore reopened(path);
    EXPECT_EQ(reopened.GetInt("counter"), Writes - 1);
    for (int i = 0; i < Writes; i += 97) EXPECT_EQ(reopened.GetString(numbered("text", i)), numbered("value ", i));
}

TEST(PreferencesWriter, ABatchReachesTheFileOnlyWhenItEnds) {
    TempDirectory dir;
    const std::string path = dir.File("preferences.sqlite");
    PreferencesStore store(path);
    auto inFile = [&](const char* key) {
        PreferencesStore witness(path);  // a second reader of the same file
        return witness.HasKey(key);
    };
    {
        PreferencesStore::Batch outer(store);
        store.SetInt("Regular2", 1);
        {
            PreferencesStore::Batch inner(store);
            store.SetInt("RegularSolves2", 1);
        }
        store.Flush();
        EXPECT_EQ(store.GetInt("RegularSolves2"), 1) << "the batch's writes read at once";
        EXPECT_FALSE(inFile("Regular2")) << "an inner batch does not end the outer one";
        EXPECT_FALSE(inFile("RegularSolves2"));
    }
    store.Flush();
    EXPECT_TRUE(inFile("Regular2"));
    EXPECT_TRUE(inFile("RegularSolves2"));
}
