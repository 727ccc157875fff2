// The browser build's site as cmake/WebSite.cmake lays it out, from a stand-in game: the
// large files renamed by their content hash and every reference to them rewritten, twins
// only where they are smaller, none in brotli when brotli is missing, and nothing left
// from the build before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "server/WebFiles.h"
#include "tests/support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte as given, so sizes and content hashes do not depend on the
// platform. The temporary stream closes at the end of the statement, so the text is on disk before
// the next step reads it.
void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test starts from the same small game and web folders written by SetUp. layOut runs the
// CMake script over them into the site folder, and named then finds the results, whose hashes are
// not known beforehand.
class SiteLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = fs::path(dir.Path()) / "game";
        web = fs::path(dir.Path()) / "web";
        site = fs::path(dir.Path()) / "site";
        fs::create_directories(game);
        fs::create_directories(web / "icons");
        // What emscripten's loader says about its files, in its own words.
        write(game / "zorveks-sphere.js", "var PACKAGE_NAME=\"zorveks-sphere.data\";Module[\"addRunDependency\"]"
                                          "(\"datafile_zorveks-sphere.data\");wasmBinaryFile=\"zorveks-sphere.wasm\";" +
                                              std::string(4000, ' '));
        // The explicit length is needed because the literal starts with a NUL, at which a plain
        // conversion would stop. The 5000 equal bytes compress well, so this file must get twins.
        write(game / "zorveks-sphere.wasm", std::string("\0asm", 4) + std::string(5000, 'x'));
        // Shorter than the 18 bytes that a gzip header and trailer take, so a twin could never be
        // smaller.
        write(game / "zorveks-sphere.data", "tiny");
        write(web / "index.html", "<link rel=\"manifest\" href=\"manifest.webmanifest\"><script>s.src = "
                                  "\"zorveks-sphere.js\";</script><link rel=\"apple-touch-icon\" href=\"icon.png\">");
        // The placeholder has to come out as a build id. The three quoted names test a rewrite
        // inside a list.
        write(web / "sw.js", "const CACHE = \"zorveks-sphere-@ZS_BUILD@\";\nconst FILES = [\"zorveks-sphere.js\", "
                             "\"zorveks-sphere.wasm\", \"zorveks-sphere.data\"];");
        // The icon is referred to by its bare name although it lies in icons/, since the site
        // holds it at the top level.
        write(web / "manifest.webmanifest", "{\"icons\": [{\"src\": \"icon.png\"}]}");
        write(web / "icons" / "icon.png", "\x89PNG not really");
    }

    // Returns the raw status of std::system, where 0 is success. The script's output is discarded,
    // so a failing run shows only in that status. BROTLI is passed only on request, which lets a
    // test play a machine without it.
    int layOut(bool brotli) {
        std::string command = std::string("'") + ZS_CMAKE + "' -DGAME_DIR='" + game.string() + "' -DWEB_DIR='" +
                              web.string() + "' -DSITE_DIR='" + site.string() + "' -DGZIP=/bin/gzip" +
                              (brotli ? " -DBROTLI=/usr/bin/brotli" : "") + " -P '" + ZS_SOURCE_DIR +
                              "/cmake/WebSite.cmake' >/dev/null 2>&1";
        return std::system(command.c_str());
    }

    // The one file in the site whose name matches.
    std::string named(const std::string& pattern) {
        std::string found;
        int count = 0;
        for (const auto& f : fs::directory_iterator(site)) {
            // regex_match has to cover the whole name, so a pattern ending in .wasm does not count
            // the .wasm.gz twin beside it.
            if (std::regex_match(f.path().filename().string(), std::regex(pattern))) {
                found = f.path().filename().string();
                ++count;
            }
        }
        // A function that returns a value cannot use ASSERT. After a miss the test goes on with an
        // empty name, or with the last match if there were several.
        EXPECT_EQ(count, 1) << pattern;
        return found;
    }

    testing_support::TempDirectory dir;
    fs::path game, web, site;
};

TEST_F(SiteLayoutTest, LargeFilesGoByTheirHashAndEveryReferenceFollows) {
    // Brotli is optional on the test machine, and its checks below run only where it is installed.
    ASSERT_EQ(layOut(fs::exists("/usr/bin/brotli")), 0);
    const std::string js = named(R"(zorveks-sphere\.[0-9a-f]{8}\.js)");
    const std::string wasm = named(R"(zorveks-sphere\.[0-9a-f]{8}\.wasm)");
    const std::string data = named(R"(zorveks-sphere\.[0-9a-f]{8}\.data)");
    const std::string icon = named(R"(icon\.[0-9a-f]{8}\.png)");
    // The service keeps exactly these for a year: their names are their contents' hashes.
    for (const std::string& f : {js, wasm, data, icon})
        EXPECT_TRUE(leaderboard::WebFiles::NamedByItsHash(f, read(site / f))) << f;
    EXPECT_FALSE(fs::exists(site / "zorveks-sphere.js"));

    const std::string loader = read(site / js);
    EXPECT_NE(loader.find("wasmBinaryFile=\"" + wasm + "\""), std::string::npos);
    EXPECT_NE(loader.find("PACKAGE_NAME=\"" + data + "\""), std::string::npos);
    EXPECT_NE(loader.find("(\"datafile_" + data + "\")"), std::string::npos);
    // The quotes matter here: they make this a search for the complete old name, left over in any
    // reference.
    EXPECT_EQ(loader.find("\"zorveks-sphere.wasm\""), std::string::npos);

    const std::string index = read(site / "index.html");
    EXPECT_NE(index.find("s.src = \"" + js + "\""), std::string::npos);
    EXPECT_NE(index.find("href=\"" + icon + "\""), std::string::npos);
    EXPECT_NE(index.find("href=\"manifest.webmanifest\""), std::string::npos);  // fixed names stay
    EXPECT_NE(read(site / "manifest.webmanifest").find("\"" + icon + "\""), std::string::npos);
    const std::string worker = read(site / "sw.js");
    EXPECT_NE(worker.find("[\"" + js + "\", \"" + wasm + "\", \"" + data + "\"]"), std::string::npos);
    // Exactly twelve hex digits and then the closing quote, so a placeholder left in place fails.
    EXPECT_TRUE(std::regex_search(worker, std::regex("zorveks-sphere-[0-9a-f]{12}\"")));

    // Twins where they are smaller, and they are the same file.
    EXPECT_TRUE(fs::exists(site / (wasm + ".gz")));
    EXPECT_TRUE(fs::exists(site / (js + ".gz")));
    EXPECT_FALSE(fs::exists(site / (data + ".gz")));  // four bytes do not shrink
    // The icon's 15 bytes are also fewer than gzip's own framing.
    EXPECT_FALSE(fs::exists(site / (icon + ".gz")));
    // A pipeline's status is that of its last command, here cmp, which gives 0 only if the
    // unpacked twin equals the original byte for byte.
    ASSERT_EQ(std::system(("gzip -dc '" + (site / (wasm + ".gz")).string() + "' | cmp -s - '" + (site / wasm).string() + "'").c_str()), 0);
    if (fs::exists("/usr/bin/brotli")) {
        ASSERT_TRUE(fs::exists(site / (wasm + ".br")));
        EXPECT_EQ(std::system(("brotli -dc '" + (site / (wasm + ".br")).string() + "' | cmp -s - '" + (site / wasm).string() + "'").c_str()), 0);
    }
}

TEST_F(SiteLayoutTest, WithoutBrotliTheSiteHasGzipTwinsOnly) {
    ASSERT_EQ(layOut(false), 0);
    // extension() is the part from the last dot, so a name ending in .wasm.br gives ".br".
    for (const auto& f : fs::directory_iterator(site)) EXPECT_NE(f.path().extension(), ".br") << f.path();
    EXPECT_TRUE(fs::exists(site / (named(R"(zorveks-sphere\.[0-9a-f]{8}\.wasm)") + ".gz")));
}

TEST_F(SiteLayoutTest, ARebuildLeavesNothingOfTheBuildBefore) {
    ASSERT_EQ(layOut(false), 0);
    const std::string before = named(R"(zorveks-sphere\.[0-9a-f]{8}\.wasm)");
    // Read now, because the second build writes the same path again.
    const std::string worker = read(site / "sw.js");
    // Same length as before with other bytes, so only the content tells the two builds apart.
    write(game / "zorveks-sphere.wasm", std::string("\0asm", 4) + std::string(5000, 'y'));
    ASSERT_EQ(layOut(false), 0);
    const std::string after = named(R"(zorveks-sphere\.[0-9a-f]{8}\.wasm)");  // one wasm only
    EXPECT_NE(after, before);
    // The pattern above does not match twins, so the old one needs its own check.
    EXPECT_FALSE(fs::exists(site / (before + ".gz")));
    // A new build is a new cache for the worker.
    EXPECT_NE(read(site / "sw.js"), worker);
}

} // namespace
