// The game's files as the service sends them over a real loopback connection: the coding
// the client accepts, validators and 304s, how long each file may be kept, and the folder's
// walls still standing.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <strings.h>
#include <thread>
#include <vector>

#include "platform/services/LeaderboardKeys.h"
#include "platform/services/LeaderboardSignature.h"
#include "server/LeaderboardServer.h"
#include "tests/leaderboard/RawConnection.h"
#include "tests/leaderboard/ServiceUnderTest.h"
#include "tests/support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;
using leaderboard_test::RawAnswer;
using leaderboard_test::RawConnection;

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The value of a header in an answer's head; nothing when it is absent.
std::optional<std::string> header(const RawAnswer& answer, const std::string& name) {
    const std::string& head = answer.head;
    for (std::size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
        const std::size_t start = at + 2;
        if (strncasecmp(head.c_str() + start, (name + ":").c_str(), name.size() + 1) == 0) {
            std::size_t value = start + name.size() + 1;
            while (value < head.size() && head[value] == ' ') ++value;
            return head.substr(value, head.find("\r\n", value) - value);
        }
    }
    return std::nullopt;
}

class WebFilesServingTest : public ::testing::Test {
protected:
    void SetUp() override {
        site = fs::path(dir.Path()) / "site";
        fs::create_directories(site);
        write(site / "index.html", "<!doctype html><script src=\"zorveks-sphere.js\"></script>");
        wasm = std::string("\0asm\1\0\0\0", 8) + std::string(3000, 'w');
        wasmName = "zorveks-sphere." + engine::LeaderboardSignature::Sha256Hex(wasm).substr(0, 8) + ".wasm";
        write(site / wasmName, wasm);
        // The service sends the twins as they are; what is in them is the build's affair.
        write(site / (wasmName + ".gz"), "gzip twin");
        write(site / (wasmName + ".br"), "brotli twin");
        write(site / "zorveks-sphere.deadbeef.js", "var notItsHash;");
        write(fs::path(dir.Path()) / "secret.txt", "not for players");

        leaderboard::ServerOptions options;
        options.ApiKey = keys.ApiKey;
        options.SecretKey = keys.SecretKey;
        options.Threads = 2;
        options.WebRoot = site.string();
        server = std::make_unique<leaderboard::LeaderboardServer>(options, store.Shared());
        server->Start();
    }

    RawAnswer get(const std::string& path, const std::string& headers = "") {
        RawConnection c(server->Port());
        EXPECT_TRUE(c.Connected());
        c.Send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n");
        return c.ReadAnswer();
    }

    testing_support::TempDirectory dir;
    leaderboard_test::StoreUnderTest store{leaderboard_test::Backend::Sqlite};
    engine::LeaderboardKeys keys = engine::LeaderboardKeys::Generate();
    std::unique_ptr<leaderboard::LeaderboardServer> server;
    fs::path site;
    std::string wasm, wasmName;
};

TEST_F(WebFilesServingTest, EachFileGoesOutInTheCodingTheClientTakesBest) {
    const struct {
        const char* acceptEncoding;  // nullptr: no header
        const char* contentEncoding;  // nullptr: none
        bool twin;
        std::string body;
    } cases[] = {
        {"gzip, deflate, br, zstd", "br", true, "brotli twin"},
        {"gzip, deflate", "gzip", true, "gzip twin"},
        {"br;q=0.4, gzip;q=0.8", "gzip", true, "gzip twin"},
        {nullptr, nullptr, true, ""},
        {"identity", nullptr, true, ""},
        {"br;q=0, gzip;q=0", nullptr, true, ""},
        {"*", "br", true, "brotli twin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.acceptEncoding ? c.acceptEncoding : "(none)");
        RawAnswer a = get("/" + wasmName, c.acceptEncoding ? std::string("Accept-Encoding: ") + c.acceptEncoding + "\r\n" : "");
        ASSERT_EQ(a.status, 200);
        EXPECT_EQ(header(a, "Content-Encoding"), c.contentEncoding ? std::optional<std::string>(c.contentEncoding) : std::nullopt);
        EXPECT_EQ(a.body, c.body.empty() ? wasm : c.body);
        EXPECT_EQ(header(a, "Content-Length"), std::to_string(a.body.size()));
        EXPECT_EQ(header(a, "Content-Type"), "application/wasm");
        EXPECT_EQ(header(a, "Vary"), "Accept-Encoding");
    }
    // A file without twins goes as it is to a browser that would take br.
    RawAnswer index = get("/", "Accept-Encoding: gzip, deflate, br\r\n");
    EXPECT_EQ(index.status, 200);
    EXPECT_FALSE(header(index, "Content-Encoding"));
    EXPECT_EQ(header(index, "Vary"), "Accept-Encoding");
    // Refusing even the file as it is leaves nothing to send.
    EXPECT_EQ(get("/", "Accept-Encoding: identity;q=0\r\n").status, 406);
    EXPECT_EQ(get("/" + wasmName, "Accept-Encoding: identity;q=0, gzip\r\n").body, "gzip twin");
}

TEST_F(WebFilesServingTest, ARepeatVisitWithTheSameCopyIsA304) {
    const std::string br = "Accept-Encoding: br\r\n", gzip = "Accept-Encoding: gzip\r\n";
    const auto brTag = header(get("/" + wasmName, br), "ETag");
    const auto gzipTag = header(get("/" + wasmName, gzip), "ETag");
    const auto plainTag = header(get("/" + wasmName), "ETag");
    ASSERT_TRUE(brTag && gzipTag && plainTag);
    // One strong tag per variant: a cache never mistakes the gzip bytes for the brotli ones.
    EXPECT_EQ(brTag->substr(0, 1), "\"");
    EXPECT_NE(*brTag, *gzipTag);
    EXPECT_NE(*gzipTag, *plainTag);
    EXPECT_EQ(header(get("/" + wasmName, br), "ETag"), brTag);  // the same bytes, the same tag

    const struct {
        std::string headers;
        int status;
    } cases[] = {
        {br + "If-None-Match: " + *brTag + "\r\n", 304},
        {br + "If-None-Match: W/" + *brTag + "\r\n", 304},
        {br + "If-None-Match: \"stale\", " + *brTag + "\r\n", 304},
        {br + "If-None-Match: *\r\n", 304},
        {"If-None-Match: " + *plainTag + "\r\n", 304},
        {br + "If-None-Match: \"stale\"\r\n", 200},
        // The client's copy is the brotli one; asked for gzip it gets gzip's bytes.
        {gzip + "If-None-Match: " + *brTag + "\r\n", 200},
        {br + "If-None-Match: " + *plainTag + "\r\n", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headers);
        RawAnswer a = get("/" + wasmName, c.headers);
        EXPECT_EQ(a.status, c.status);
        EXPECT_TRUE(header(a, "ETag"));
        EXPECT_EQ(header(a, "Vary"), "Accept-Encoding");
        if (c.status == 304) {
            EXPECT_EQ(a.body, "");
            // Neither a length nor a type: those of the 200 stay with the client's copy.
            EXPECT_FALSE(header(a, "Content-Length"));
            EXPECT_FALSE(header(a, "Content-Type"));
            EXPECT_EQ(header(a, "Cache-Control"), "public, max-age=31536000, immutable");
        }
    }
    // A kept-alive connection goes on after a 304.
    RawConnection c(server->Port());
    c.Send("GET /" + wasmName + " HTTP/1.1\r\nHost: x\r\n" + br + "If-None-Match: " + *brTag + "\r\n\r\n" +
           "GET /" + wasmName + " HTTP/1.1\r\nHost: x\r\n" + br + "\r\n");
    EXPECT_EQ(c.ReadAnswer().status, 304);
    RawAnswer second = c.ReadAnswer();
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(second.body, "brotli twin");

    // The made-up configuration has its tag too.
    const auto configTag = header(get("/zs-config.json"), "ETag");
    ASSERT_TRUE(configTag);
    EXPECT_EQ(get("/zs-config.json", "If-None-Match: " + *configTag + "\r\n").status, 304);
}

TEST_F(WebFilesServingTest, OnlyANameThatIsItsContentHashIsKeptForAYear) {
    const struct {
        std::string path;
        const char* cache;
    } cases[] = {
        {"/" + wasmName, "public, max-age=31536000, immutable"},
        {"/", "no-cache"},
        {"/index.html", "no-cache"},
        {"/zs-config.json", "no-cache"},
        // Named like a hash but not its content's: it may change under that name.
        {"/zorveks-sphere.deadbeef.js", "no-cache"},
    };
    for (const auto& c : cases) {
        RawAnswer a = get(c.path);
        EXPECT_EQ(a.status, 200) << c.path;
        EXPECT_EQ(header(a, "Cache-Control"), c.cache) << c.path;
        EXPECT_EQ(header(a, "X-Content-Type-Options"), "nosniff") << c.path;
    }
}

TEST_F(WebFilesServingTest, ARebuiltFileIsSentNewAndAStaleTwinNotAtAll) {
    const std::string br = "Accept-Encoding: br\r\n";
    const auto before = get("/index.html", br);
    // The build rewrote index.html: the service sends the new one, under a new tag.
    write(site / "index.html", "<!doctype html><p>new build");
    fs::last_write_time(site / "index.html", fs::last_write_time(site / "index.html") + std::chrono::seconds(2));
    const auto after = get("/index.html", br);
    EXPECT_EQ(after.body, "<!doctype html><p>new build");
    EXPECT_NE(header(after, "ETag"), header(before, "ETag"));
    EXPECT_EQ(get("/index.html", br + "If-None-Match: " + *header(before, "ETag") + "\r\n").status, 200);

    // A twin older than its file is from an earlier build: the file goes as it is.
    write(site / "index.html.br", "old brotli twin");
    fs::last_write_time(site / "index.html.br", fs::last_write_time(site / "index.html") - std::chrono::seconds(60));
    RawAnswer stale = get("/index.html", br);
    EXPECT_EQ(stale.body, "<!doctype html><p>new build");
    EXPECT_FALSE(header(stale, "Content-Encoding"));
    // Made again after the file, it is taken.
    fs::last_write_time(site / "index.html.br", fs::last_write_time(site / "index.html") + std::chrono::seconds(1));
    EXPECT_EQ(get("/index.html", br).body, "old brotli twin");
}

// The workers share the files read once; players arriving together each get whole files,
// in their own coding, while the build replaces one of them (as it does: a new file moved
// over the old one).
TEST_F(WebFilesServingTest, PlayersArrivingTogetherEachGetWholeFiles) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> players;
    for (int p = 0; p < 6; ++p) {
        players.emplace_back([&, p] {
            for (int i = 0; i < 15; ++i) {
                const bool brotli = (p + i) % 2 == 0;
                RawAnswer a = get("/" + wasmName, brotli ? "Accept-Encoding: br\r\n" : "");
                if (a.status != 200 || a.body != (brotli ? "brotli twin" : wasm)) ++wrong;
                RawAnswer index = get("/");
                if (index.status != 200 || index.body.rfind("<!doctype html>", 0) != 0) ++wrong;
            }
        });
    }
    for (int i = 0; i < 10; ++i) {
        write(site / "index.html.new", "<!doctype html><p>build " + std::to_string(i));
        fs::last_write_time(site / "index.html.new", fs::file_time_type::clock::now() + std::chrono::seconds(i + 1));
        fs::rename(site / "index.html.new", site / "index.html");
    }
    for (auto& t : players) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(WebFilesServingTest, NothingOutsideTheFolderOverTheWire) {
    // A twin that is a link out of the folder is not followed: the file goes as it is.
    fs::create_symlink(fs::path(dir.Path()) / "secret.txt", site / "index.html.gz");
    RawAnswer index = get("/", "Accept-Encoding: gzip\r\n");
    EXPECT_EQ(index.status, 200);
    EXPECT_FALSE(header(index, "Content-Encoding"));
    EXPECT_EQ(index.body.find("not for players"), std::string::npos);
    fs::create_symlink(fs::path(dir.Path()) / "secret.txt", site / "link.txt");
    for (const char* path : {"/../secret.txt", "/sub/../../secret.txt", "/./index.html", "//secret.txt", "/link.txt",
                             "/..%2fsecret.txt", "/%2e%2e/secret.txt", "/..\\secret.txt"}) {
        RawAnswer a = get(path, "Accept-Encoding: gzip, br\r\n");
        EXPECT_EQ(a.status, 404) << path;
        EXPECT_EQ(a.body.find("not for players"), std::string::npos) << path;
    }
}

} // namespace
