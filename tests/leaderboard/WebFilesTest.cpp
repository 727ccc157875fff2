// The game's files beside the service: only what is inside the folder, with its type.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "server/WebFiles.h"

namespace {

namespace fs = std::filesystem;
using leaderboard::WebFiles;

// Each test gets its own tree: site is the folder served, and secret.txt lies one level above it,
// so a path that climbs out would reach a real file and a refusal cannot be put down to a missing
// one.
class WebFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests running side by side out of each other's
        // folders.
        base = fs::temp_directory_path() / ("zs-webfiles-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        fs::create_directories(base / "site" / "sub");
        write(base / "site" / "index.html", "<!doctype html>");
        // The explicit length keeps the leading zero byte; built from the bare literal the string
        // would be empty, and the size check of 4 would fail.
        write(base / "site" / "game.wasm", std::string("\0asm", 4));
        write(base / "site" / "game.js", "var x;");
        write(base / "site" / "sub" / "a.data", "data");
        write(base / "secret.txt", "not for players");
    }
    void TearDown() override { fs::remove_all(base); }
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // The two keys are filled with different letters so that the configuration test notices if
    // they are swapped.
    WebFiles files() const { return WebFiles((base / "site").string(), std::string(64, 'a'), std::string(64, 'b')); }

    fs::path base;
};

TEST_F(WebFilesTest, ServesTheFilesWithTheirTypes) {
    WebFiles web = files();
    auto index = web.Find("/");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->body, "<!doctype html>");
    EXPECT_EQ(index->contentType, "text/html; charset=utf-8");
    auto wasm = web.Find("/game.wasm");
    ASSERT_TRUE(wasm);
    EXPECT_EQ(wasm->contentType, "application/wasm");
    EXPECT_EQ(wasm->body.size(), 4u);
    EXPECT_EQ(web.Find("/game.js")->contentType, "text/javascript; charset=utf-8");
    EXPECT_EQ(web.Find("/sub/a.data")->contentType, "application/octet-stream");
}

TEST_F(WebFilesTest, NothingOutsideTheFolder) {
    WebFiles web = files();
    // The list mixes climbing paths with others that must fail too: /sub exists but is a folder,
    // /./index.html names a served file in a roundabout way, and //etc/passwd less its first slash
    // is an absolute path, which would replace the root if appended to it with the filesystem
    // library's slash operator.
    for (const char* path : {"/../secret.txt", "/sub/../../secret.txt", "/./index.html", "//etc/passwd", "/sub/",
                             "/sub", "/missing.js", "relative.html", "/..\\secret.txt", ""})
        EXPECT_FALSE(web.Find(path)) << path;
    // A link inside the folder that leads out of it is not followed.
    fs::create_symlink(base / "secret.txt", base / "site" / "link.txt");
    EXPECT_FALSE(web.Find("/link.txt"));
    // Here the link is a folder in the middle of the path, so looking at the last name alone would
    // not catch it.
    fs::create_directory_symlink(base, base / "site" / "up");
    EXPECT_FALSE(web.Find("/up/secret.txt"));
}

TEST_F(WebFilesTest, TheConfigurationCarriesTheKeysTheGameSignsWith) {
    // The WebFiles is a temporary that is gone after this line, so the result must stay valid
    // without it.
    auto config = files().Find("/zs-config.json");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->contentType, "application/json");
    auto json = nlohmann::json::parse(config->body);
    EXPECT_EQ(json["leaderboardApiKey"], std::string(64, 'a'));
    EXPECT_EQ(json["leaderboardSecretKey"], std::string(64, 'b'));
    EXPECT_FALSE(json.contains("leaderboardUrl"));  // the page uses its own address
}

TEST_F(WebFilesTest, FilesARebuildRemovedLeaveMemoryWithThem) {
    WebFiles web = files();
    ASSERT_TRUE(web.Find("/game.wasm"));
    ASSERT_TRUE(web.Find("/game.js"));
    EXPECT_EQ(web.CachedFiles(), 2u);
    EXPECT_EQ(web.Find("/game.js")->body, "var x;");  // read once, kept
    EXPECT_EQ(web.CachedFiles(), 2u);
    fs::remove(base / "site" / "game.wasm");
    EXPECT_FALSE(web.Find("/game.wasm"));
    ASSERT_TRUE(web.Find("/"));
    // Two were kept, the removed game.wasm went and index.html came: 2 - 1 + 1 = 2. Had the failed
    // lookup left its entry behind, this would be 3.
    EXPECT_EQ(web.CachedFiles(), 2u);  // index.html and game.js
}

TEST_F(WebFilesTest, AFolderThatIsNotOneIsRefused) {
    EXPECT_THROW(WebFiles((base / "nope").string(), "", ""), std::invalid_argument);
    EXPECT_THROW(WebFiles((base / "secret.txt").string(), "", ""), std::invalid_argument);
}

} // namespace
