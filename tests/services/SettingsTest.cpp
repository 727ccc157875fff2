/*
 * Exercises loading, overriding, saving and logging of the settings against real files in a
 * temporary folder. The fixture clears the related environment variables and picks a path; a test
 * then writes a file there, sets variables if it needs them, and calls Load. Changes go through
 * Set and Save, and a second Load or a raw read of the bytes shows what reached the disk. A
 * LogCapture has to be made before the call whose messages it checks.
 */
#include "platform/services/Settings.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using engine::Settings;
using testing_support::LogCapture;
using testing_support::ScopedEnvironment;
using testing_support::TempDirectory;
using Key = Settings::Key;

namespace {

// Must stay identical to the keys inside FullFile, since the tests compare what was loaded with
// these constants. Both are 64 lowercase hex digits, the form that a key from the environment has
// to have.
const std::string ApiKey = "3f1400f5aea72a5ba6560588cbe3324bc5b2da890fd2d187d491cf37d4eed8ed";
const std::string SecretKey = "9e88bb32b8a1738a11f4eb59ee9e6b70869014b2167279399ad7f676d5a94a29";
// Well-formed keys that only the environment holds.
const std::string EnvApiKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string EnvSecretKey = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

// Gives each test its own folder and an environment without the settings variables, so that values
// set on the developer's machine cannot override what a test writes to its file.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (Key key : {Key::InterstitialAdUnitId, Key::BannerAdUnitId, Key::StoreRatingLink,
                        Key::LeaderboardUrl, Key::LeaderboardApiKey, Key::LeaderboardSecretKey,
                        Key::AnalyticsCollectorUrl, Key::AdCatalogueUrl}) {
            env.Unset(Settings::EnvironmentVariable(key));
        }
        // Button variables have no fixed list of names, so they are found by prefix. The names are
        // collected first and unset afterwards, because unsetting a variable during the walk could
        // shift the entries of environ under the pointer.
        std::vector<std::string> buttons;
        for (char** e = environ; e && *e; ++e) {
            std::string entry = *e;
            // rfind with position 0 is a starts-with test. An entry such as
            // ZORVEK_URL_BUTTON_MAIL=mailto:x is cut at the equals sign, leaving the bare name
            // that Unset takes.
            if (entry.rfind(Settings::UrlButtonEnvironmentPrefix, 0) == 0) buttons.push_back(entry.substr(0, entry.find('=')));
        }
        for (const auto& name : buttons) env.Unset(name);
        // Only the name is chosen here. The file does not exist until a test writes it, which the
        // tests for a missing file and a first save rely on.
        path = dir.File("settings.json");
    }

    TempDirectory dir;
    ScopedEnvironment env;
    std::string path;
};

// Sets every kind of value once. "Mail" has a capital letter to test how button names are matched,
// and "operatorNote" is a key the settings have no accessor for, so that a save can be checked for
// keeping it. The order of the keys matters too: the save test expects the same order back.
const char* FullFile = R"({
  "interstitialAdUnitId": "ca-app-pub-1/111",
  "bannerAdUnitId": "ca-app-pub-1/222",
  "storeRatingLink": "https://store.example/app",
  "leaderboardUrl": "http://127.0.0.1:8080",
  "leaderboardApiKey": "3f1400f5aea72a5ba6560588cbe3324bc5b2da890fd2d187d491cf37d4eed8ed",
  "leaderboardSecretKey": "9e88bb32b8a1738a11f4eb59ee9e6b70869014b2167279399ad7f676d5a94a29",
  "analyticsCollectorUrl": "http://127.0.0.1:8090/events",
  "urlButtons": {"privacy": "https://example.org/privacy", "Mail": "mailto:team@example.org"},
  "operatorNote": "kept as written"
})";

} // namespace

TEST_F(SettingsTest, ReadsEveryValueFromTheFile) {
    testing_support::WriteFileBytes(path, FullFile);
    LogCapture log;
    Settings s = Settings::Load(path);
    EXPECT_TRUE(log.Errors().empty()) << log.All();
    EXPECT_EQ(s.InterstitialAdUnitId(), "ca-app-pub-1/111");
    EXPECT_EQ(s.BannerAdUnitId(), "ca-app-pub-1/222");
    EXPECT_EQ(s.StoreRatingLink(), "https://store.example/app");
    EXPECT_EQ(s.LeaderboardUrl(), "http://127.0.0.1:8080");
    EXPECT_EQ(s.LeaderboardApiKey(), ApiKey);
    EXPECT_EQ(s.LeaderboardSecretKey(), SecretKey);
    EXPECT_EQ(s.AnalyticsCollectorUrl(), "http://127.0.0.1:8090/events");
    EXPECT_EQ(s.UrlButtonLink("privacy"), "https://example.org/privacy");
    EXPECT_EQ(s.UrlButtonLink("Mail"), "mailto:team@example.org");
    // An unknown button gives an empty string, not an error.
    EXPECT_EQ(s.UrlButtonLink("absent"), "");
}

// Having no settings file is a normal state: Load logs nothing at all, not even below error level,
// and the values read as empty.
TEST_F(SettingsTest, MissingFileIsEmptyAndQuiet) {
    LogCapture log;
    Settings s = Settings::Load(path);
    EXPECT_TRUE(log.Lines().empty()) << log.All();
    EXPECT_EQ(s.LeaderboardUrl(), "");
    EXPECT_TRUE(s.UrlButtonLinks().empty());
}

TEST_F(SettingsTest, EnvironmentWinsButIsNeverWrittenBack) {
    testing_support::WriteFileBytes(path, FullFile);
    // The variables have to be set before Load, and the file holds a different value for each
    // setting named here except the forum button, which it lacks.
    env.Set("ZORVEK_LEADERBOARD_URL", "http://127.0.0.1:9999");
    env.Set("ZORVEK_LEADERBOARD_SECRET_KEY", EnvSecretKey);
    env.Set("ZORVEK_BANNER_AD_UNIT_ID", "");  // empty: ignored
    env.Set("ZORVEK_URL_BUTTON_MAIL", "mailto:other@example.org");
    env.Set("ZORVEK_URL_BUTTON_FORUM", "https://forum.example.org");
    Settings s = Settings::Load(path);
    EXPECT_EQ(s.LeaderboardUrl(), "http://127.0.0.1:9999");
    EXPECT_TRUE(s.IsOverridden(Key::LeaderboardUrl));
    EXPECT_EQ(s.LeaderboardSecretKey(), EnvSecretKey);
    EXPECT_EQ(s.BannerAdUnitId(), "ca-app-pub-1/222");
    EXPECT_FALSE(s.IsOverridden(Key::BannerAdUnitId));
    // The variable's suffix MAIL matches the file's "Mail" without regard to case and replaces its
    // link. FORUM matches nothing in the file, so it becomes a new button with the lowercase name
    // "forum".
    EXPECT_EQ(s.UrlButtonLink("Mail"), "mailto:other@example.org");
    EXPECT_EQ(s.UrlButtonLink("forum"), "https://forum.example.org");
    EXPECT_EQ(s.UrlButtonLink("privacy"), "https://example.org/privacy");

    // Changes a value the environment does not override, so the save has something of its own to
    // write while the overridden values must keep their file contents.
    s.Set(Key::LeaderboardApiKey, "newapikey");
    ASSERT_TRUE(s.Save());
    const std::string written = testing_support::ReadFileBytes(path);
    // Neither "9999", the environment's secret key nor "forum" occurs in FullFile, so finding one
    // in the saved text means that an override leaked into it.
    EXPECT_EQ(written.find("9999"), std::string::npos) << written;
    EXPECT_EQ(written.find(EnvSecretKey), std::string::npos) << written;
    EXPECT_EQ(written.find("forum"), std::string::npos) << written;

    // Without this the second Load would take the overrides again and hide what the file really
    // holds.
    env.Unset("ZORVEK_LEADERBOARD_URL");
    env.Unset("ZORVEK_LEADERBOARD_SECRET_KEY");
    Settings again = Settings::Load(path);
    EXPECT_EQ(again.LeaderboardUrl(), "http://127.0.0.1:8080");
    EXPECT_EQ(again.LeaderboardSecretKey(), SecretKey);
    // A key from the file is not held to the 64-digit form that the environment's keys are:
    // "newapikey" is read back as it is.
    EXPECT_EQ(again.LeaderboardApiKey(), "newapikey");
}

// The description may say whether a key is set and where it came from, but may show no part of it.
// Links and addresses are not secret and appear in quotes.
TEST_F(SettingsTest, DescriptionForTheLogMasksBothKeys) {
    testing_support::WriteFileBytes(path, FullFile);
    {
        Settings s = Settings::Load(path);
        const std::string line = s.DescribeForLog();
        EXPECT_EQ(line.find(ApiKey), std::string::npos) << line;
        EXPECT_EQ(line.find(SecretKey), std::string::npos) << line;
        EXPECT_EQ(line.find(ApiKey.substr(0, 8)), std::string::npos) << "not even a prefix: " << line;
        EXPECT_NE(line.find("leaderboardApiKey set"), std::string::npos) << line;
        EXPECT_NE(line.find("leaderboardSecretKey set"), std::string::npos) << line;
        EXPECT_NE(line.find("\"http://127.0.0.1:8080\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"privacy\" \"https://example.org/privacy\""), std::string::npos) << line;
    }
    // Covers the two other states of a key: one that comes from the environment, and one that was
    // set to an empty string, which counts as not set.
    env.Set("ZORVEK_LEADERBOARD_API_KEY", EnvApiKey);
    Settings s = Settings::Load(path);
    s.Set(Key::LeaderboardSecretKey, "");
    const std::string line = s.DescribeForLog();
    EXPECT_EQ(line.find(EnvApiKey.substr(0, 8)), std::string::npos) << line;
    EXPECT_NE(line.find("leaderboardApiKey set (from the environment)"), std::string::npos) << line;
    EXPECT_NE(line.find("leaderboardSecretKey not set"), std::string::npos) << line;
    // The whole description has to stay a single log line.
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST_F(SettingsTest, SaveReplacesTheFileAtomicallyAndPrivately) {
    testing_support::WriteFileBytes(path, FullFile);
    ::chmod(path.c_str(), 0644);
    // A second name for the old file shows whether it was rewritten in place.
    const std::string oldLink = dir.File("old-settings.json");
    // A hard link shares the file's contents with path. Writing in place would change what both
    // names show, whereas renaming a new file over path leaves the old contents under this name.
    ASSERT_EQ(::link(path.c_str(), oldLink.c_str()), 0);

    Settings s = Settings::Load(path);
    s.Set(Key::LeaderboardApiKey, "generated-api");
    s.Set(Key::LeaderboardSecretKey, "generated-secret");
    s.SetUrlButtonLink("help", "https://example.org/help");
    ASSERT_TRUE(s.Save());

    EXPECT_EQ(testing_support::ReadFileBytes(oldLink), FullFile);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The file started as 0644, so a save that carried the old mode over would fail here.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    engine::Json written;
    ASSERT_TRUE(engine::ParseJson(testing_support::ReadFileBytes(path), written));
    std::vector<std::string> keys;
    for (auto& [k, v] : written.items()) keys.push_back(k);
    // The saved keys keep FullFile's order, and the unknown "operatorNote" survives. The new
    // "help" button goes inside "urlButtons", so no top-level key is added.
    EXPECT_EQ(keys, (std::vector<std::string>{"interstitialAdUnitId", "bannerAdUnitId", "storeRatingLink",
                                              "leaderboardUrl", "leaderboardApiKey", "leaderboardSecretKey",
                                              "analyticsCollectorUrl", "urlButtons", "operatorNote"}));
    EXPECT_EQ(written["operatorNote"], "kept as written");
    EXPECT_EQ(written["leaderboardApiKey"], "generated-api");

    std::vector<std::string> files;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path())) files.push_back(entry.path().filename());
    // A directory iterator gives entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"old-settings.json", "settings.json"})) << "no temporary file left";

    Settings again = Settings::Load(path);
    EXPECT_EQ(again.LeaderboardSecretKey(), "generated-secret");
    EXPECT_EQ(again.UrlButtonLink("help"), "https://example.org/help");
}

// Save has no existing file to replace or take a mode from here, and must still create one that
// only its owner can read and write.
TEST_F(SettingsTest, FirstSaveCreatesTheFile) {
    Settings s = Settings::Load(path);
    s.Set(Key::LeaderboardApiKey, "k");
    ASSERT_TRUE(s.Save());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Settings::Load(path).LeaderboardApiKey(), "k");
}

TEST_F(SettingsTest, SaveIntoAnUnusableFolderFailsAndSaysSo) {
    // A regular file stands where a folder would have to be, so nothing can be created beneath it.
    // Unlike a permission bit, this also stops a test that runs as root.
    testing_support::WriteFileBytes(dir.File("blocker"), "x");
    Settings s = Settings::Load(dir.File("blocker/settings.json"));
    s.Set(Key::LeaderboardApiKey, "k");
    // Made after Load so that only messages from Save are counted.
    LogCapture log;
    EXPECT_FALSE(s.Save());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("could not be saved"), std::string::npos) << log.All();
    // The value is searched for with its quotes, because a bare k also occurs in ordinary words
    // and in the path.
    EXPECT_EQ(log.All().find("\"k\""), std::string::npos);
}

TEST_F(SettingsTest, UnreadableFileIsReportedAndKeptWhenReplaced) {
    // The first pair is well formed and the damage comes after it. The address must still read as
    // empty below: a file that does not parse as a whole contributes nothing.
    const std::string broken = "{ \"leaderboardUrl\": \"http://x\", oops";
    testing_support::WriteFileBytes(path, broken);
    LogCapture log;
    Settings s = Settings::Load(path);
    ASSERT_EQ(log.Errors().size(), 1u) << log.All();
    EXPECT_NE(log.Errors()[0].find("could not be read"), std::string::npos);
    EXPECT_EQ(s.LeaderboardUrl(), "");

    // Load only reports the damage. The broken file is looked for after Save, which must put the
    // new settings at path without losing the old bytes.
    s.Set(Key::LeaderboardApiKey, "generated");
    ASSERT_TRUE(s.Save());
    bool kept = false;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        // Only the start of the name is fixed, so the folder is searched for it and the contents
        // are compared byte for byte.
        if (entry.path().filename().string().rfind("settings.json.broken-", 0) == 0) {
            kept = testing_support::ReadFileBytes(entry.path()) == broken;
        }
    }
    EXPECT_TRUE(kept) << "the unreadable file is kept aside";
    EXPECT_EQ(Settings::Load(path).LeaderboardApiKey(), "generated");
}

TEST_F(SettingsTest, ADeeplyNestedFileIsReportedAndKeptAsideInsteadOfCrashingEveryStart) {
    std::string deep = "{\"operatorNote\": ";
    // The brackets balance, so this is well-formed JSON that is merely 70000 levels deep. A parser
    // that calls itself once per level could run out of stack, which would end the process instead
    // of giving an error.
    for (int i = 0; i < 70000; ++i) deep += '[';
    for (int i = 0; i < 70000; ++i) deep += ']';
    deep += ", \"leaderboardUrl\": \"http://127.0.0.1:8080\"}";
    testing_support::WriteFileBytes(path, deep);
    LogCapture log;
    Settings s = Settings::Load(path);
    ASSERT_EQ(log.Errors().size(), 1u) << log.All();
    EXPECT_NE(log.Errors()[0].find("could not be read"), std::string::npos) << log.All();
    EXPECT_EQ(s.LeaderboardUrl(), "");
    // No value was changed with Set, yet Save must still succeed and move the damaged file aside.
    ASSERT_TRUE(s.Save());
    bool kept = false;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        if (entry.path().filename().string().rfind("settings.json.broken-", 0) == 0) kept = testing_support::ReadFileBytes(entry.path()) == deep;
    }
    EXPECT_TRUE(kept) << "the damaged file is kept aside";
}

// A wrong type costs only the value that has it: button "a" is kept although its neighbour "b" is
// a number. The two bad values, 8080 and 3, give one error each.
TEST_F(SettingsTest, ValuesOfTheWrongTypeAreIgnoredWithAReason) {
    testing_support::WriteFileBytes(path, R"({"leaderboardUrl": 8080, "urlButtons": {"a": "https://a.example", "b": 3}})");
    LogCapture log;
    Settings s = Settings::Load(path);
    EXPECT_EQ(s.LeaderboardUrl(), "");
    EXPECT_EQ(s.UrlButtonLinks(), (std::map<std::string, std::string>{{"a", "https://a.example"}}));
    EXPECT_EQ(log.Errors().size(), 2u) << log.All();
    EXPECT_TRUE(log.Contains("\"leaderboardUrl\"")) << log.All();
}

TEST_F(SettingsTest, CurrentFallsBackToEmptySettings) {
    // The current settings are shared by the whole process, so the test clears them first and does
    // not depend on what ran before it.
    Settings::SetCurrent(nullptr);
    EXPECT_EQ(Settings::Current().LeaderboardUrl(), "");
    testing_support::WriteFileBytes(path, FullFile);
    Settings s = Settings::Load(path);
    Settings::SetCurrent(&s);
    EXPECT_EQ(Settings::Current().LeaderboardUrl(), "http://127.0.0.1:8080");
    // Cleared while s still exists, so that no later test finds a pointer to a destroyed object.
    Settings::SetCurrent(nullptr);
}

struct BadKeyCase {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    Key key;
    const char* value;
};

// Joins the fixture's clean environment and folder with a parameter, so the same test body runs
// once per BadKeyCase.
class MalformedKeyInTheEnvironment : public SettingsTest, public ::testing::WithParamInterface<BadKeyCase> {};

// A malformed key is treated as if the variable were not set: the file's key stays in use, and one
// error names the variable without showing its value.
TEST_P(MalformedKeyInTheEnvironment, IsRefusedByNameAndTheFileKeysStay) {
    const BadKeyCase c = GetParam();
    testing_support::WriteFileBytes(path, FullFile);
    const char* variable = Settings::EnvironmentVariable(c.key);
    env.Set(variable, c.value);
    LogCapture log;
    Settings s = Settings::Load(path);
    EXPECT_FALSE(s.IsOverridden(c.key));
    EXPECT_EQ(s.LeaderboardApiKey(), ApiKey);
    EXPECT_EQ(s.LeaderboardSecretKey(), SecretKey);
    ASSERT_EQ(log.Errors().size(), 1u) << log.All();
    EXPECT_NE(log.Errors()[0].find(variable), std::string::npos) << log.All();
    EXPECT_FALSE(log.Contains(c.value)) << "a key, even a wrong one, never reaches the log";
    // The refused value must not reach the file by way of a save either, so the keys are saved and
    // read once more.
    ASSERT_TRUE(s.Save());
    Settings reread = Settings::Load(path);
    EXPECT_EQ(reread.LeaderboardApiKey(), ApiKey);
    EXPECT_EQ(reread.LeaderboardSecretKey(), SecretKey);
}

// The cases miss the accepted form in different ways: far too short, the right 64 digits but in
// capitals, and 63 digits, which is SecretKey without its last one.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedKeyInTheEnvironment,
    ::testing::Values(BadKeyCase{"ShortApiKey", Key::LeaderboardApiKey, "abc"},
                      BadKeyCase{"UpperCaseApiKey", Key::LeaderboardApiKey,
                                 "3F1C9A0B5E7D2468ACEF13579BDF02468ACE13579BDF02468ACE13579BDF0246"},
                      BadKeyCase{"SecretKeyOneShort", Key::LeaderboardSecretKey,
                                 "9e8d7c6b5a4938271605f4e3d2c1b0a99e8d7c6b5a4938271605f4e3d2c1b0a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, AFileOthersCanReadIsMadePrivateAndSaid) {
    testing_support::WriteFileBytes(path, FullFile);
    // The mode is set explicitly because the one a new file gets depends on the umask of whoever
    // runs the tests.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    LogCapture log;
    Settings s = Settings::Load(path);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Load alone tightens the mode, with no Save, and still reads the values. The log gives the
    // mode that was found, 0644, not the new one.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(log.Contains("mode 0644")) << log.All();
    EXPECT_EQ(s.LeaderboardApiKey(), ApiKey);
}

// The contents are valid JSON, so size is the only reason to refuse the file. The inner block
// closes the stream, which flushes everything to disk before Load looks.
TEST_F(SettingsTest, AHugeFileIsNotReadWhole) {
    {
        std::ofstream out(path, std::ios::binary);
        out << "{\"storeRatingLink\": \"";
        const std::string chunk(1 << 20, 'x');
        for (int i = 0; i < 300; ++i) out << chunk;  // 300 MB
        out << "\"}";
    }
    LogCapture log;
    Settings s = Settings::Load(path);
    EXPECT_TRUE(s.StoreRatingLink().empty());
    // The file is 300 chunks of 1048576 bytes plus 23 bytes of JSON around them. The message
    // therefore counts a megabyte as 1048576 bytes; counted in millions it would say 314.
    EXPECT_TRUE(log.Contains("300 MB")) << log.All();
    // Kept, as any unreadable file is, when the settings are next saved.
    s.Set(Key::StoreRatingLink, "https://store.example/app");
    ASSERT_TRUE(s.Save());
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        keptAside |= entry.path().filename().string().rfind("settings.json.broken-", 0) == 0;
    }
    EXPECT_TRUE(keptAside);
}

TEST_F(SettingsTest, ASaveAKillInterruptedIsClearedAtTheNextStart) {
    testing_support::WriteFileBytes(path, FullFile);
    // Only a leftover that looks like the program's own is removed: ".tmp-" and then six letters
    // or digits. "mine.json" has a dot and nine characters, so a file the user named that way
    // stays.
    testing_support::WriteFileBytes(path + ".tmp-Ab12Cd", "{\"half\": ");
    testing_support::WriteFileBytes(path + ".tmp-mine.json", "a player's own copy");
    LogCapture log;
    Settings s = Settings::Load(path);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp-Ab12Cd"));
    EXPECT_TRUE(std::filesystem::exists(path + ".tmp-mine.json"));
    EXPECT_TRUE(log.Contains(path + ".tmp-Ab12Cd")) << log.All();
    EXPECT_EQ(s.LeaderboardApiKey(), ApiKey);
}
