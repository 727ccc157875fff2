/*
 * Checks the SQLite-backed preferences store and the static front end that forwards to it. Most
 * file tests write through one store, let it close at the end of a scope, and open a second one on
 * the same path to see what reached the disk. Others damage, lock or block the file before opening
 * it and check whether it was moved aside or left in place while the store worked from memory.
 * Captured log output shows what was reported. The last test swaps the store behind PlayerPrefs
 * and relies on the store detaching itself when it is destroyed.
 */
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferencesStore.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Numbered.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::PlayerPrefs;
using engine::PreferencesStore;
using testing_support::LogCapture;
using testing_support::numbered;
using testing_support::TempDirectory;

namespace {

// NaN is unequal even to itself and the two zeros compare equal, so exact storage can be checked
// only on the bits.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

} // namespace

TEST(PreferencesStore, AbsentKeysAndWrongTypesReadAsTheDefault) {
    PreferencesStore store;
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(bits(store.GetFloat("missing")), bits(0.0f));
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetInt("missing", 7), 7);
    EXPECT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(store.HasKey("missing"));

    ASSERT_TRUE(store.SetInt("int", 3));
    ASSERT_TRUE(store.SetFloat("float", 1.5f));
    ASSERT_TRUE(store.SetString("string", "12"));
    // Reads do not convert between types. The integer 3 is not returned as 3.0f, and the caller
    // gets its own default instead.
    EXPECT_EQ(store.GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("int", "d"), "d");
    EXPECT_EQ(store.GetInt("float", -1), -1);
    EXPECT_EQ(store.GetString("float", "d"), "d");
    EXPECT_EQ(store.GetInt("string", -1), -1);  // "12" is text, not a number
    EXPECT_EQ(store.GetFloat("string", -1.0f), -1.0f);
    EXPECT_TRUE(store.HasKey("int"));
    EXPECT_TRUE(store.HasKey("float"));
    EXPECT_TRUE(store.HasKey("string"));

    // A write of another type replaces the value and its type.
    ASSERT_TRUE(store.SetString("int", "now text"));
    EXPECT_EQ(store.GetInt("int", -1), -1);
    EXPECT_EQ(store.GetString("int"), "now text");
}

TEST(PreferencesStore, KeysAndTextsAreStoredVerbatim) {
    PreferencesStore store;
    // The key would end a quoted SQL string and drop the table if it were pasted into a statement.
    // Reading all four entries back shows that it was handled as plain data.
    const std::string hostileKey = "x'); DROP TABLE preferences; --";
    // The length is given because the text contains a zero byte. Without it the string would stop
    // after "a" and the test would lose its point.
    const std::string binaryText("a\0b\xff\"\n", 6);
    const std::string unicode = "Zorvek\xE2\x80\x99s Sphere \xF0\x9F\x8C\x90";
    ASSERT_TRUE(store.SetInt(hostileKey, 42));
    ASSERT_TRUE(store.SetString("binary", binaryText));
    ASSERT_TRUE(store.SetString(unicode, unicode));
    // The empty string is an ordinary key with a value of its own.
    ASSERT_TRUE(store.SetInt("", 5));
    EXPECT_EQ(store.GetInt(hostileKey), 42);
    EXPECT_EQ(store.GetString("binary"), binaryText);
    EXPECT_EQ(store.GetString(unicode), unicode);
    EXPECT_EQ(store.GetInt(""), 5);
    EXPECT_EQ(store.Keys().size(), 4u);
}

TEST(PreferencesStore, ExtremeValuesReadBackBitForBit) {
    TempDirectory dir;
    const std::string path = dir.File("preferences.sqlite");
    // These values would suffer from a detour through text or a numeric conversion: signed zero,
    // denormals, infinities and a NaN whose payload must survive. The literal 16777217.0f has no
    // exact float and is already 16777216 before it is stored.
    const float floats[] = {
        0.1f, -0.0f, 0.0f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
        std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::bit_cast<float>(0x7fc12345u),  // NaN with a payload
        1.0f / 3.0f, 16777217.0f, 599987.6875f,
    };
    const int32_t ints[] = {0, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    {
        // The scope closes this store before the next one opens, so the values below must come
        // from the file.
        PreferencesStore store(path);
        for (size_t i = 0; i < std::size(floats); ++i) ASSERT_TRUE(store.SetFloat(numbered("f", i), floats[i]));
        for (size_t i = 0; i < std::size(ints); ++i) ASSERT_TRUE(store.SetInt(numbered("i", i), ints[i]));
    }
    PreferencesStore reopened(path);
    for (size_t i = 0; i < std::size(floats); ++i) {
        // The default of 99 is not among the stored values, so a lost entry cannot pass as a
        // match.
        EXPECT_EQ(bits(reopened.GetFloat(numbered("f", i), 99.0f)), bits(floats[i])) << "float #" << i;
    }
    for (size_t i = 0; i < std::size(ints); ++i) {
        EXPECT_EQ(reopened.GetInt(numbered("i", i), 99), ints[i]) << "int #" << i;
    }
}

TEST(PreferencesStore, ValuesSurviveReopening) {
    TempDirectory dir;
    const std::string path = dir.File("preferences.sqlite");
    {
        PreferencesStore store(path);
        store.SetInt("TimerOn", 0);
        store.SetString("SavedSphere1", "{\"Rotations\":3}");
        store.SetFloat("BestTime0", 12.3f);
        store.SetInt("TimerOn", 1);  // the last write wins
    }
    PreferencesStore store(path);
    EXPECT_TRUE(store.MovedAsidePath().empty());
    EXPECT_EQ(store.GetInt("TimerOn", -1), 1);
    EXPECT_EQ(store.GetString("SavedSphere1"), "{\"Rotations\":3}");
    EXPECT_EQ(store.GetFloat("BestTime0"), 12.3f);
    // Keys come back sorted although TimerOn was written first, and its second write did not add a
    // second entry.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"BestTime0", "SavedSphere1", "TimerOn"}));
}

TEST(PreferencesStore, ClosedStoreGivesDefaultsAndRefusesWrites) {
    LogCapture log;
    PreferencesStore store;
    store.SetInt("a", 1);
    // After Close the stored 1 is out of reach, so the read below gives the caller's default and
    // the write returns false and is logged.
    store.Close();
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.GetInt("a", 9), 9);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.SetInt("a", 2));
    EXPECT_TRUE(log.Contains("\"a\" was not stored"));
}

// A writer killed at an arbitrary moment must leave a readable file that holds every
// write it had flushed. The child reports each flushed write through a pipe.
TEST(PreferencesStore, KilledWriterLosesNoFinishedWrite) {
    TempDirectory dir;
    const std::string path = dir.File("preferences.sqlite");
    // Starts at -1 so that the first round begins with key 0. It carries over between rounds
    // because all four use the same file, and each continues after the last write that survived.
    int lastReported = -1;

    for (int round = 0; round < 4; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const int first = lastReported + 1;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            engine::Log::SetConsole(false);
            PreferencesStore store(path);
            // The upper bound merely stops a child that is never killed. The test expects the
            // signal to arrive long before it.
            for (int i = first; i < first + 1000000; ++i) {
                bool ok = true;
                switch (i % 3) {
                    case 0: ok = store.SetInt(numbered("k", i), i); break;
                    case 1: ok = store.SetFloat(numbered("k", i), static_cast<float>(i) + 0.25f); break;
                    case 2: ok = store.SetString(numbered("k", i), numbered("value ", i)); break;
                }
                // The order matters: the numbered key, then "last", then the flush, and the report
                // after all three. A number seen by the parent therefore stands for a write that
                // was already flushed.
                ok = ok && store.SetInt("last", i) && store.Flush();
                // _exit leaves without running the destructors and test teardown copied from the
                // parent. Status 3 marks a failed write, and the WIFSIGNALED check below then
                // fails and prints the status.
                if (!ok || ::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(fds[1]);

        // Kill after a different number of writes each round, while the child keeps writing.
        const int killAfter = 20 + round * 17;
        int reports = 0;
        int value = 0;
        // The parent has closed its copy of the write end, so read returns 0 once the child is
        // gone instead of blocking forever. Reports sent between the last read here and the kill
        // stay in the pipe, and the loop after the kill collects them so that lastReported is not
        // too low.
        while (reports < killAfter && ::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            lastReported = value;
            ++reports;
        }
        ::kill(child, SIGKILL);
        while (::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) lastReported = value;
        ::close(fds[0]);
        int status = 0;
        // Waiting makes sure that the writer has ended before its file is opened again, and avoids
        // leaving a zombie process behind.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        ASSERT_GE(reports, killAfter);

        LogCapture log;
        PreferencesStore store(path);
        // An interrupted writer is a normal event, so the file must open in place without an error
        // and must not be taken for a damaged one.
        ASSERT_TRUE(store.MovedAsidePath().empty()) << log.All();
        EXPECT_TRUE(log.Errors().empty()) << log.All();
        // Checks from key 0, not from this round's first key, so damage to the results of earlier
        // rounds is found too.
        for (int i = 0; i <= lastReported; ++i) {
            const std::string key = numbered("k", i);
            switch (i % 3) {
                case 0: ASSERT_EQ(store.GetInt(key, -1), i) << key; break;
                case 1: ASSERT_EQ(store.GetFloat(key, -1.0f), static_cast<float>(i) + 0.25f) << key; break;
                case 2: ASSERT_EQ(store.GetString(key), numbered("value ", i)) << key; break;
            }
        }
        // The write in flight may or may not have landed, but nothing beyond it.
        const int last = store.GetInt("last", -1);
        // If the child is killed after flushing 42 but before reporting it, lastReported is 41 and
        // last is 42. A gap of more than one is impossible because each write is reported before
        // the next begins.
        EXPECT_GE(last, lastReported);
        EXPECT_LE(last, lastReported + 1);
        // Takes over the unreported write as well. Its numbered key was stored before "last", so
        // the next round can expect to find it.
        lastReported = last;
    }
}

// One way of spoiling a closed preferences file. The name becomes the last part of the test's
// name, so it has to consist of characters that GoogleTest accepts there.
struct DamagedFileCase {
    const char* name;
    void (*damage)(const std::string& path);
};

// The file has a plausible size but does not begin with the SQLite signature.
void notADatabase(const std::string& path) { testing_support::WriteFileBytes(path, std::string(8192, 'x')); }

// An SQLite header is 100 bytes long, so keeping 50 cuts the file off in the middle of it.
void truncatedHeader(const std::string& path) {
    std::string bytes = testing_support::ReadFileBytes(path);
    testing_support::WriteFileBytes(path, bytes.substr(0, 50));
}

void damagedPages(const std::string& path) {
    // The 100-byte header stays intact, so the file still looks like a database until its contents
    // are read. The overwritten bytes vary with their position; at offset 100, for instance, 0xA5
    // ^ 700 keeps the low byte 0x19.
    std::string bytes = testing_support::ReadFileBytes(path);
    // Page 1 holds the header and the schema; wreck everything after the header.
    for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
    testing_support::WriteFileBytes(path, bytes);
}

// Makes a sound SQLite database whose preferences table has the wrong columns, so a check of file
// integrity alone would accept it. The old file is removed first because CREATE TABLE would fail
// on the table that already exists.
void foreignTable(const std::string& path) {
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE preferences (name TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

class DamagedPreferencesFile : public ::testing::TestWithParam<DamagedFileCase> {};

TEST_P(DamagedPreferencesFile, IsMovedAsideAndAFreshStoreWorks) {
    TempDirectory dir;
    const std::string path = dir.File("preferences.sqlite");
    {
        PreferencesStore store(path);
        // A hundred values of 100 bytes give the file over 10,000 bytes of content, so the damage
        // falls on real data.
        for (int i = 0; i < 100; ++i) store.SetString(numbered("key", i), std::string(100, 'v'));
    }
    GetParam().damage(path);
    // Taken after the damage and before the store opens, as the reference for the later check that
    // the moved file was not altered.
    const std::string damaged = testing_support::ReadFileBytes(path);

    LogCapture log;
    PreferencesStore store(path);
    ASSERT_FALSE(store.MovedAsidePath().empty()) << log.All();
    // rfind with position 0 can match only at the start, so this tests for the prefix. The rest of
    // the name is left open.
    EXPECT_EQ(store.MovedAsidePath().rfind(path + ".broken-", 0), 0u) << store.MovedAsidePath();
    EXPECT_TRUE(testing_support::ReadFileBytes(store.MovedAsidePath()) == damaged) << "the damaged file is kept as it was";
    ASSERT_EQ(log.Errors().size(), 1u) << log.All();
    EXPECT_NE(log.Errors()[0].find("could not be read"), std::string::npos) << log.Errors()[0];
    EXPECT_NE(log.Errors()[0].find(store.MovedAsidePath()), std::string::npos) << log.Errors()[0];

    EXPECT_TRUE(store.Keys().empty());
    EXPECT_EQ(store.Path(), path);
    ASSERT_TRUE(store.SetInt("LastAssembledType", 2));
    // Closing first lets the second store read the replacement from disk, which shows that it is a
    // healthy file and not moved aside in turn.
    store.Close();
    PreferencesStore again(path);
    EXPECT_TRUE(again.MovedAsidePath().empty());
    EXPECT_EQ(again.GetInt("LastAssembledType"), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedPreferencesFile,
                         ::testing::Values(DamagedFileCase{"NotADatabase", notADatabase},
                                           DamagedFileCase{"TruncatedHeader", truncatedHeader},
                                           DamagedFileCase{"DamagedPages", damagedPages},
                                           DamagedFileCase{"ForeignTable", foreignTable}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another copy of the game holding the file must not make this one throw it away.
TEST(PreferencesStore, BusyFileIsLeftAloneAndMemoryUsed) {
    TempDirectory dir;
    const std::string path = dir.File("preferences.sqlite");
    {
        PreferencesStore store(path);
        store.SetInt("LastAssembledType", 3);
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // The exclusive transaction locks out other connections, and the exclusive locking mode keeps
    // the lock until this connection closes. The store below therefore meets a busy file, not a
    // broken one.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT * FROM preferences;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        LogCapture log;
        PreferencesStore store(path);
        EXPECT_TRUE(store.MovedAsidePath().empty());
        // An empty path is how a store shows that it has no file behind it. Writes still succeed,
        // but they go to memory.
        EXPECT_TRUE(store.Path().empty()) << "works from memory";
        EXPECT_TRUE(log.Contains("could not be opened")) << log.All();
        EXPECT_TRUE(store.SetInt("a", 1));
    }
    // The holder has to let go before the last store opens, or that one would fall back to memory
    // too and miss the saved 3.
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    std::vector<std::string> files;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path())) files.push_back(entry.path().filename());
    for (const auto& name : files) EXPECT_EQ(name.find("broken"), std::string::npos) << name;
    PreferencesStore store(path);
    EXPECT_EQ(store.GetInt("LastAssembledType"), 3);
}

TEST(PreferencesStore, UnusableFolderFallsBackToMemory) {
    TempDirectory dir;
    const std::string blocker = dir.File("not-a-folder");
    // A regular file stands where the path needs a folder, so the database cannot be opened or
    // created there.
    testing_support::WriteFileBytes(blocker, "x");
    LogCapture log;
    PreferencesStore store(blocker + "/preferences.sqlite");
    EXPECT_TRUE(store.IsOpen());
    EXPECT_TRUE(store.Path().empty());
    // The player's settings will be lost at exit in this state, so the log must say so even though
    // reads and writes keep working.
    EXPECT_TRUE(log.Contains("will not be kept")) << log.All();
    EXPECT_TRUE(store.SetInt("a", 1));
    EXPECT_EQ(store.GetInt("a"), 1);
}

TEST(PlayerPrefs, UsesTheInstalledStoreAndFallsBackToMemory) {
    // With no store installed, PlayerPrefs keeps values in a memory of its own. The value written
    // here must still be there after another store has come and gone.
    PlayerPrefs::SetStore(nullptr);
    PlayerPrefs::SetInt("fallback", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("fallback"), 1);

    {
        PreferencesStore store;
        PlayerPrefs::SetStore(&store);
        // Installing a store does not copy the fallback values into it; the two stay separate.
        EXPECT_FALSE(PlayerPrefs::HasKey("fallback"));
        PlayerPrefs::SetInt("i", 4);
        PlayerPrefs::SetFloat("f", 0.5f);
        PlayerPrefs::SetString("s", "text");
        PlayerPrefs::Save();
        // Reading from the store directly proves that the static calls reached it and not the
        // fallback memory.
        EXPECT_EQ(store.GetInt("i"), 4);
        EXPECT_EQ(store.GetFloat("f"), 0.5f);
        EXPECT_EQ(store.GetString("s"), "text");
        EXPECT_EQ(PlayerPrefs::GetInt("i"), 4);
        EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.5f);
        EXPECT_EQ(PlayerPrefs::GetString("s"), "text");
        EXPECT_EQ(PlayerPrefs::GetInt("absent"), 0);
        EXPECT_EQ(PlayerPrefs::GetString("absent", "d"), "d");
    }
    // The store uninstalled itself as it closed; nothing dangles.
    EXPECT_EQ(PlayerPrefs::GetInt("fallback"), 1);
    // This value was written to the destroyed store, so its absence shows that nothing was copied
    // back either.
    EXPECT_FALSE(PlayerPrefs::HasKey("i"));
}
