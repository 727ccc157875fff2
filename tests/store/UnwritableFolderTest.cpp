// A data folder that cannot be written (read-only, or a full disk) still shows the
// player's progress: the store is read, the player is told once that nothing new is kept,
// and the file is left as it was.
#include "platform/services/PreferencesStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::PreferencesStore;
using testing_support::LogCapture;
using testing_support::TempDirectory;

namespace {

// Runs `check` in a child process (which may then give up rights the test keeps) and
// returns what it found wrong; empty when all was well.
std::string inChild(const std::function<std::string()>& prepare, const std::function<std::string()>& check) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    pid_t child = ::fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        ::close(fds[0]);
        std::string problem = prepare();
        if (problem.empty()) problem = check();
        if (problem.empty()) problem = "ok";
        (void)!::write(fds[1], problem.data(), problem.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string said;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) said.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return "the child died: " + std::to_string(status);
    return said == "ok" ? std::string() : said;
}

// A root test run would write anyway: the check runs as nobody.
std::string dropRoot() {
    if (::geteuid() != 0) return {};
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return "could not become nobody";
    return {};
}

std::string fullDisk() {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit none{0, 0};
    return ::setrlimit(RLIMIT_FSIZE, &none) == 0 ? std::string() : "no file size limit";
}

// Progress as a player who has solved the first two levels has it.
void writeProgress(const std::string& path) {
    PreferencesStore store(path);
    store.SetInt("LastAssembledType", 2);
    store.SetInt("Tutorial0", 1);
    store.SetInt("Tutorial1", 1);
    store.SetInt("Regular0", 1);
    store.SetString("SavedSphere2", "{\"Rotations\":7}");
}

std::string expectProgressShownAndNothingKept(const std::string& path) {
    LogCapture log;
    PreferencesStore store(path);
    std::string problems;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) problems += what + "; ";
    };
    expect(store.IsReadOnly(), "not read-only");
    expect(store.MovedAsidePath().empty(), "the file was moved aside");
    expect(store.GetInt("LastAssembledType") == 2, "levels locked");
    expect(store.GetInt("Tutorial0") == 1 && store.GetInt("Tutorial1") == 1, "tutorials back");
    expect(store.GetString("SavedSphere2") == "{\"Rotations\":7}", "saved game gone");
    // The game goes on, with what it writes kept while it runs.
    expect(store.SetInt("Regular1", 1) && store.GetInt("Regular1") == 1, "a write did not read back");
    store.SetString("SavedSphere2", "{\"Rotations\":9}");
    store.Flush();
    size_t told = 0;
    for (const auto& line : log.Lines()) told += line.text.find("nothing new will be kept") != std::string::npos;
    expect(told == 1, "told " + std::to_string(told) + " times that nothing is kept: " + log.All());
    return problems;
}

} // namespace

TEST(UnwritableFolder, AReadOnlyFolderShowsTheProgressAndKeepsNothingNew) {
    TempDirectory dir;
    const std::string path = dir.File("preferences.sqlite");
    writeProgress(path);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    const std::string problems = inChild(dropRoot, [&] { return expectProgressShownAndNothingKept(path); });
    ::chmod(dir.Path().c_str(), 0700);
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(problems, "");

    PreferencesStore store(path);
    EXPECT_FALSE(store.HasKey("Regular1")) << "nothing was written";
    EXPECT_EQ(store.GetString("SavedSphere2"), "{\"Rotations\":7}");
}

TEST(UnwritableFolder, AFullDiskAtStartShowsTheProgressAndKeepsNothingNew) {
    TempDirectory dir;
    const std::string path = dir.File("preferences.sqlite");
    writeProgress(path);
    EXPECT_EQ(inChild(fullDisk, [&] { return expectProgressShownAndNothingKept(path); }), "");

    PreferencesStore store(path);
    EXPECT_TRUE(store.MovedAsidePath().empty());
    EXPECT_EQ(store.GetInt("LastAssembledType"), 2);
    EXPECT_FALSE(store.HasKey("Regular1"));
}

// The disk fills while the game runs: said once, the game goes on from memory, and once
// there is room again every value lands, the newest of each.
TEST(UnwritableFolder, ADiskThatFillsWhilePlayingIsSaidOnceAndCaughtUpLater) {
    TempDirectory dir;
    const std::string path = dir.File("preferences.sqlite");
    const std::string game(200000, 'g');  // more than the journal holds yet, so it must grow
    const std::string problems = inChild([] { return std::string(); }, [&] {
        LogCapture log;
        PreferencesStore store(path);
        store.SetInt("Regular0", 1);
        if (!store.Flush()) return std::string("the first write failed");
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limits{};
        ::getrlimit(RLIMIT_FSIZE, &limits);
        rlimit full{0, limits.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &full);
        bool anyKept = false;
        for (int i = 0; i < 5; ++i) {
            store.SetString("SavedSphere1", game + std::to_string(i));
            anyKept |= store.Flush();
        }
        if (anyKept) return std::string("a save reached a full disk");
        if (store.GetString("SavedSphere1") != game + "4") return std::string("the newest save does not read back");
        size_t told = 0;
        for (const auto& line : log.Errors()) told += line.find("could not be stored") != std::string::npos;
        if (told != 1) return "told " + std::to_string(told) + " times: " + log.All();
        ::setrlimit(RLIMIT_FSIZE, &limits);
        store.SetInt("Regular1", 1);
        if (!store.Flush()) return "not stored once there was room: " + log.All();
        if (!log.Contains("stored in " + path + " again")) return "not said that it is stored again: " + log.All();
        return std::string();
    });
    EXPECT_EQ(problems, "");
    PreferencesStore store(path);
    EXPECT_EQ(store.GetString("SavedSphere1"), game + "4");
    EXPECT_EQ(store.GetInt("Regular1"), 1);
}
