// A store with one damaged page still holds most of the player's values: they are copied
// into a fresh file and the damaged one is kept aside.
#include "platform/services/PreferencesStore.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Numbered.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sqlite3.h>
#include <string>

using engine::PreferencesStore;
using testing_support::LogCapture;
using testing_support::numbered;
using testing_support::TempDirectory;

namespace {

constexpr int SmallValues = 200;
// Page numbers are turned into file offsets with this, so it must equal the page size the store's
// file really has; 4096 is SQLite's default.
constexpr size_t PageSize = 4096;

// A saved game long enough to need overflow pages, with numbered marks to find them by.
std::string longSavedGame() {
    std::string text;
    // The first mark that brings the text to 20000 characters ends it: marks run from 0 to 1919,
    // 20010 characters in all, and mark 1500 starts at 15390, far past what a single 4096-byte
    // page can hold.
    for (int i = 0; text.size() < 20000; ++i) text += numbered("<mark ", i) + ">";
    return text;
}

void wreckPage(const std::string& path, size_t pageNumber) {
    std::string bytes = testing_support::ReadFileBytes(path);
    // SQLite counts pages from 1, so page 3 is bytes 8192 to 12287, and the file must reach at
    // least to the page's end.
    ASSERT_LT(pageNumber * PageSize, bytes.size() + 1);
    for (size_t i = (pageNumber - 1) * PageSize; i < pageNumber * PageSize; ++i) {
        // The pattern opens each page with 0xA5, which is no b-tree page type; read as the link at
        // the head of an overflow page, its first four bytes name a page far beyond this file.
        bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
    }
    testing_support::WriteFileBytes(path, bytes);
}

// An index repeats keys that the table's own rows hold, so with its root gone a scan of the table
// can still reach the values; hence this case expects the saved game to be kept.
void wreckIndexRoot(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE type = 'index'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const int root = sqlite3_column_int(stmt, 0);
    // Statement and connection are closed before the file is rewritten; sqlite3_close refuses
    // while a statement is not finalized.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    wreckPage(path, static_cast<size_t>(root));
}

void wreckOverflowPage(const std::string& path) {
    const std::string bytes = testing_support::ReadFileBytes(path);
    const size_t at = bytes.find(numbered("<mark ", 1500));
    ASSERT_NE(at, std::string::npos);
    // From offset to page number: a mark at byte 9000 gives 9000 / 4096 + 1 = page 3.
    wreckPage(path, at / PageSize + 1);
}

struct DamageCase {
    const char* name;
    void (*damage)(const std::string& path);
    bool savedGameKept;
};

class OneDamagedPage : public ::testing::TestWithParam<DamageCase> {};

} // namespace

TEST_P(OneDamagedPage, TheReadableValuesAreKeptInAFreshStore) {
    TempDirectory dir;
    const std::string path = dir.File("preferences.sqlite");
    const std::string saved = longSavedGame();
    {
        PreferencesStore store(path);
        for (int i = 0; i < SmallValues; ++i) store.SetInt(numbered("key", i), i);
        store.SetString("SavedSphere3", saved);
        store.SetFloat("BestTime", 41.5f);
    }
    GetParam().damage(path);
    const std::string damaged = testing_support::ReadFileBytes(path);

    LogCapture log;
    {
        PreferencesStore store(path);
        ASSERT_FALSE(store.MovedAsidePath().empty()) << log.All();
        EXPECT_TRUE(testing_support::ReadFileBytes(store.MovedAsidePath()) == damaged) << "the damaged file is kept as it was";
        // The default of -1 differs from every stored number, so a lost key0 cannot pass as its 0.
        for (int i = 0; i < SmallValues; ++i) ASSERT_EQ(store.GetInt(numbered("key", i), -1), i) << i;
        EXPECT_EQ(store.GetFloat("BestTime"), 41.5f);
        EXPECT_EQ(store.GetString("SavedSphere3") == saved, GetParam().savedGameKept);
        ASSERT_EQ(log.Errors().size(), 1u) << log.All();
        const std::string said = log.Errors()[0];
        EXPECT_NE(said.find(store.MovedAsidePath()), std::string::npos) << said;
        // The 200 numbers and BestTime make 201; the saved game, when kept, makes 202.
        const size_t keptCount = SmallValues + (GetParam().savedGameKept ? 2 : 1);
        EXPECT_NE(said.find(std::to_string(keptCount) + " values could still be read from it and were kept"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("could not be read and start anew") != std::string::npos, !GetParam().savedGameKept)
            << said;
    }
    // What was kept is in the fresh file, which is whole.
    PreferencesStore again(path);
    EXPECT_TRUE(again.MovedAsidePath().empty());
    EXPECT_EQ(again.GetInt(numbered("key", SmallValues - 1)), SmallValues - 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // integrity_check answers with a single row "ok" for a sound file, and with its findings
    // otherwise.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(Cases, OneDamagedPage,
                         ::testing::Values(DamageCase{"IndexPage", wreckIndexRoot, true},
                                           DamageCase{"SavedGameOverflowPage", wreckOverflowPage, false}),
                         [](const auto& info) { return std::string(info.param.name); });
