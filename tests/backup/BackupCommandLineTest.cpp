// --backup PATH and --restore PATH do the settings' two commands without the window: a
// clear line and status for each outcome, and a refused file changes nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/services/DataDirectory.h"
#include "platform/services/PreferencesStore.h"
#include "tests/backup/BackupFixture.h"
#include "tests/support/TempDirectory.h"

using testing_support::TempDirectory;

namespace {

// Runs the built game as a separate process and checks its exit status, its printed lines and the
// preferences it leaves. game() starts the binary through the shell and returns a GameRun; its
// status stays -1 if the command did not exit normally. The tests fill and read the same
// preferences file through PreferencesStore, in scopes that end before the game is started again.
// The statuses expected are 0 for success, 1 for a refused file and 2 for a bad command line.
struct GameRun {
    int status = -1;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

GameRun game(const TempDirectory& dir, const std::string& args) {
    // Single quotes keep a path with spaces in one argument; `args` goes in as it stands, so
    // callers quote their own paths. Options already in ASAN_OPTIONS are kept: "a=1" becomes
    // "a=1:detect_leaks=0". A hung game is ended after 60 seconds, and the status 124 that timeout
    // then gives matches none of the expected ones.
    const std::string cmd = "cd '" + dir.Path() + "' && env ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" timeout 60 '" +
                            std::string(ZS_BINARY_DIR) + "/app/zorveks-sphere' --data-dir '" + dir.File("data") + "' " +
                            args + " > '" + dir.File("out.txt") + "' 2> '" + dir.File("err.txt") + "'";
    const int rc = std::system(cmd.c_str());
    // std::system returns a wait status, from which the exit code must be extracted. It returns
    // after the command has ended, so both output files are complete.
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp(dir.File("out.txt")), slurp(dir.File("err.txt"))};
}

std::string preferencesFile(const TempDirectory& dir) {
    // Asks for the path under the same directory that game() passes as --data-dir, so the test and
    // the game use one file.
    engine::DataDirectory::SetOverride(dir.File("data"));
    const std::string path = engine::DataDirectory::PreferencesFile();
    engine::DataDirectory::SetOverride("");
    return path;
}

} // namespace

TEST(BackupCommandLine, BacksUpRestoresAfterAWipeAndRefusesADamagedFile) {
    TempDirectory dir;
    const std::string prefs = preferencesFile(dir);
    {
        engine::PreferencesStore store(prefs);
        store.SetInt("LastAssembledType", 3);
        store.SetInt("Regular2", 1);
        store.SetFloat("BestTime", 123.4f);
        store.SetString("UserID", "AAAAAAAAAAAAAAA");
    }
    const std::string file = dir.File("my backup.json");
    GameRun r = game(dir, "--backup '" + file + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Progress backed up to " + file + "."), std::string::npos) << r.out;
    const std::string text = slurp(file);
    EXPECT_NE(text.find("\"format\": \"zorveks-sphere-backup\""), std::string::npos);

    // With the preferences gone, the values found after the restore can only have come from the
    // backup.
    std::filesystem::remove(prefs);
    r = game(dir, "--restore '" + file + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Progress restored from " + file + "."), std::string::npos) << r.out;
    std::map<std::string, std::string> restored;
    {
        engine::PreferencesStore store(prefs);
        EXPECT_EQ(store.GetInt("LastAssembledType", 0), 3);
        EXPECT_EQ(store.GetInt("Regular2", 0), 1);
        // Compared exactly: the float must survive the trip through text without losing a bit.
        EXPECT_EQ(store.GetFloat("BestTime", 0.0f), 123.4f);
        EXPECT_FALSE(store.HasKey("UserID"));
        restored = backup_testing::Snapshot(store);
    }

    std::string damaged = text;
    // The replacement has the same length and is still a number, so the checksum is what gives the
    // change away. If "123.4" were not in the text, replace would throw instead of leaving the
    // file undamaged.
    damaged.replace(damaged.find("123.4"), 5, "100.0");
    const std::string damagedFile = dir.File("damaged.json");
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before the game reads it.
    std::ofstream(damagedFile) << damaged;
    r = game(dir, "--restore '" + damagedFile + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("That backup is damaged or incomplete. Nothing was changed."), std::string::npos) << r.err;
    r = game(dir, "--restore '" + dir.File("missing.json") + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Nothing was changed."), std::string::npos) << r.err;
    {
        engine::PreferencesStore store(prefs);
        // Compared after both refusals, so a change made by either one shows here.
        EXPECT_EQ(backup_testing::Snapshot(store), restored);
    }
}

TEST(BackupCommandLine, AMissingPathOrBothCommandsAreABadCommandLine) {
    TempDirectory dir;
    GameRun r = game(dir, "--restore");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--restore takes a file"), std::string::npos) << r.err;
    r = game(dir, "--backup a.json --restore b.json");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--backup and --restore go one at a time"), std::string::npos) << r.err;
}
