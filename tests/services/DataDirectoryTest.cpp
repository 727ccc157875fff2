/*
 * Checks how the data folder is chosen, created and reported on. The fixture clears the override
 * and both data variables and points HOME into a temporary folder, so a test starts from the
 * lowest-priority source and adds stronger ones. The override belongs to the class rather than to
 * an object, which makes it state shared between tests. Later tests ask for paths and then look at
 * the disk and the captured log.
 */
#include "platform/services/DataDirectory.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using engine::DataDirectory;
using testing_support::LogCapture;
using testing_support::ScopedEnvironment;
using testing_support::TempDirectory;

namespace {

class DataDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An override left by an earlier test would outrank every variable set below, so it is
        // cleared here and again in TearDown.
        DataDirectory::SetOverride("");
        env.Unset("ZORVEK_DATA_DIR");
        env.Unset("XDG_DATA_HOME");
        env.Set("HOME", dir.File("home"));
    }
    void TearDown() override { DataDirectory::SetOverride(""); }

    // Declared before env, so it is destroyed after it, and HOME never outlives the folder it
    // points into while env still exists.
    TempDirectory dir;
    ScopedEnvironment env;
};

} // namespace

TEST_F(DataDirectoryTest, FlagThenEnvironmentThenXdgThenHome) {
    EXPECT_EQ(DataDirectory::Resolve(), dir.File("home/.local/share/zorveks-sphere"));

    // A relative XDG_DATA_HOME is skipped and the HOME result stands, unlike a relative
    // ZORVEK_DATA_DIR, which is accepted and made absolute.
    env.Set("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(DataDirectory::Resolve(), dir.File("home/.local/share/zorveks-sphere"));

    env.Set("XDG_DATA_HOME", dir.File("xdg"));
    EXPECT_EQ(DataDirectory::Resolve(), dir.File("xdg/zorveks-sphere"));

    env.Set("ZORVEK_DATA_DIR", dir.File("from-env"));
    EXPECT_EQ(DataDirectory::Resolve(), dir.File("from-env"));

    const std::string flagDir = dir.File("from-flag");
    // The path follows the flag as a separate argument, and an unrelated flag comes first, so the
    // parser has to search past it. Both variables are still set here, which shows that the flag
    // beats them.
    const char* argv[] = {"zorveks-sphere", "--fullscreen", "--data-dir", flagDir.c_str()};
    EXPECT_TRUE(DataDirectory::ParseCommandLine(4, argv));
    EXPECT_EQ(DataDirectory::Resolve(), flagDir);

    const std::string other = "--data-dir=" + dir.File("equals");
    // The joined form is parsed while the first flag is still in force, so the later parse must
    // replace the earlier choice.
    const char* argv2[] = {"zorveks-sphere", other.c_str()};
    EXPECT_TRUE(DataDirectory::ParseCommandLine(2, argv2));
    EXPECT_EQ(DataDirectory::Resolve(), dir.File("equals"));
}

TEST_F(DataDirectoryTest, FlagWithoutAPathIsReportedAndIgnored) {
    LogCapture log;
    const char* argv[] = {"zorveks-sphere", "--data-dir"};
    EXPECT_FALSE(DataDirectory::ParseCommandLine(2, argv));
    const char* argv2[] = {"zorveks-sphere", "--data-dir="};
    EXPECT_FALSE(DataDirectory::ParseCommandLine(2, argv2));
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(DataDirectory::Resolve(), dir.File("home/.local/share/zorveks-sphere"));
}

TEST_F(DataDirectoryTest, RelativeChoiceIsMadeAbsolute) {
    env.Set("ZORVEK_DATA_DIR", "some/where");
    EXPECT_EQ(DataDirectory::Resolve(), (std::filesystem::current_path() / "some/where").string());
}

TEST_F(DataDirectoryTest, CreatesPrivateFoldersAndNamesTheFiles) {
    env.Set("ZORVEK_DATA_DIR", dir.File("a/b/data"));
    // No folder exists yet. Nothing below asks for creation explicitly, so requesting a file path
    // must itself build all three levels.
    EXPECT_FALSE(std::filesystem::exists(dir.File("a")));
    EXPECT_EQ(DataDirectory::PreferencesFile(), dir.File("a/b/data/preferences.sqlite"));
    EXPECT_EQ(DataDirectory::LogFile(), dir.File("a/b/data/zorveks-sphere.log"));
    EXPECT_EQ(DataDirectory::EventsFile(), dir.File("a/b/data/events.jsonl"));
    EXPECT_EQ(DataDirectory::SettingsFile(), dir.File("a/b/data/settings.json"));
    for (const char* folder : {"a", "a/b", "a/b/data"}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir.File(folder).c_str(), &st), 0) << folder;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask drops the file type bits and leaves the permissions. The parents a and a/b must
        // be as private as the last folder.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
}

TEST_F(DataDirectoryTest, AFileInTheWayIsReportedOnce) {
    {
        std::FILE* f = std::fopen(dir.File("blocker").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    env.Set("ZORVEK_DATA_DIR", dir.File("blocker/data"));
    LogCapture log;
    EXPECT_EQ(DataDirectory::Path(), dir.File("blocker/data"));
    // The repeated call meets the same obstacle but must not add a second error.
    DataDirectory::Path();
    ASSERT_EQ(log.Errors().size(), 1u) << log.All();
    EXPECT_NE(log.Errors()[0].find("Could not create the data folder"), std::string::npos);
}
