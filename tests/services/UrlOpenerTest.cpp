/*
 * Checks which links may be opened and how an allowed one reaches the opener program. The fixture
 * replaces the handler with one that records the link, so OpenURL can be tested without starting
 * anything. The tests of the real launch use a small shell script as the program; it writes down
 * the arguments it received, as NUL-ended fields, and the test splits them and compares.
 */
#include "platform/services/UrlOpener.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::UrlOpener;
using testing_support::LogCapture;
using testing_support::ScopedEnvironment;
using testing_support::TempDirectory;

namespace {

// A stand-in opener: writes its argument count and each argument, NUL-separated, to a file.
std::string writeArgumentRecorder(const TempDirectory& dir, const std::string& name, const std::string& out) {
    const std::string path = dir.File(name);
    // The script writes the argument count first and then the arguments, so one link arrives as
    // "1", NUL, link, NUL. The stream is a temporary that closes at the end of this statement, so
    // the script is complete before it is run. The output path sits in single quotes and must not
    // contain one.
    std::ofstream(path) << "#!/bin/sh\n"
                        << "{ printf '%s\\0' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '" << out
                        << "'\n";
    ::chmod(path.c_str(), 0755);
    return path;
}

// Each NUL ends a field, so text after the last NUL is dropped: a field cut off midway does not
// count.
std::vector<std::string> splitNul(const std::string& bytes) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : bytes) {
        if (c == '\0') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return parts;
}

// Reads until the recorder has written `fields` NUL-ended fields.
std::string readFields(int fd, size_t fields) {
    std::string bytes;
    char buf[4096];
    while (static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\0')) < fields) {
        pollfd p{fd, POLLIN, 0};
        // The limit only keeps a broken build from hanging the suite.
        if (::poll(&p, 1, 30000) <= 0) break;
        ssize_t n = ::read(fd, buf, sizeof buf);
        // The descriptor is non-blocking, so a read may find nothing yet; that means wait again.
        // End of file or another error ends the loop, and the caller gets what has arrived so far.
        if (n < 0 && errno == EAGAIN) continue;
        if (n <= 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    return bytes;
}

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        UrlOpener::SetHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The handler holds a pointer to this fixture, which is destroyed after the test, so it must
    // not stay installed. An empty handler brings back the default one.
    void TearDown() override { UrlOpener::SetHandler({}); }
    std::vector<std::string> opened;
};

} // namespace

TEST_F(UrlOpenerTest, OpensOnlyWebAndMailLinks) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The scheme is matched without regard to case, a web link needs a host and a mail link needs
    // a recipient. Spaces, line breaks and the 0x7f control character are refused wherever they
    // stand.
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/Path?q=1#x", true},
        {"mailto:team@example.org?subject=Zorvek%27s%20Sphere", true},
        {"market://details?id=com.example.sphere", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.org", false},
        {"http:/example.org", false},
        {"http://", false},
        {"https:///etc/passwd", false},
        {"mailto:", false},
        {"--help", false},
        {"example.org", false},
        {"", false},
        {" https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nforged log line", false},
        {"https://example.org/\x7f", false},
    };
    LogCapture log;
    for (const auto& c : cases) {
        opened.clear();
        log.Clear();
        EXPECT_EQ(UrlOpener::IsAllowed(c.url), c.allowed) << c.url;
        EXPECT_EQ(UrlOpener::OpenURL(c.url), c.allowed) << c.url;
        if (c.allowed) {
            EXPECT_EQ(opened, std::vector<std::string>{c.url});
            EXPECT_TRUE(log.Errors().empty()) << log.All();
        } else {
            EXPECT_TRUE(opened.empty()) << c.url;
            // IsAllowed and OpenURL were both called, so a single error shows that only OpenURL
            // reports a refusal.
            ASSERT_EQ(log.Errors().size(), 1u) << c.url;
            EXPECT_NE(log.Errors()[0].find("Refused to open the link"), std::string::npos);
            EXPECT_EQ(log.Errors()[0].find('\n'), std::string::npos) << "the link is escaped in the log";
        }
    }
}

TEST_F(UrlOpenerTest, TheLinkIsOneArgumentAndNoShellSeesIt) {
    TempDirectory dir;
    const std::string out = dir.File("args");
    const std::string program = writeArgumentRecorder(dir, "recorder", out);
    // Calls Launch directly, because OpenURL would refuse a link with spaces. A shell would split
    // this text, run touch and expand both forms of id; passed as one argument, it arrives
    // unchanged.
    const std::string url = "https://example.org/a b;touch '" + dir.File("pwned") + "'&x=$(id)`id` \"q\"";
    pid_t pid = UrlOpener::Launch(program, url);
    ASSERT_GT(pid, 0);
    int status = 0;
    // The recorder's file is complete only once it has exited, so the test waits before reading.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(out, std::ios::binary);
    auto args = splitNul(std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(args, (std::vector<std::string>{"1", url}));
    EXPECT_FALSE(std::filesystem::exists(dir.File("pwned")));
}

TEST_F(UrlOpenerTest, MissingProgramIsReported) {
    LogCapture log;
    // The failure to start comes back from Launch itself as -1, not as the pid of a child that
    // exits later.
    EXPECT_EQ(UrlOpener::Launch("zs-no-such-opener", "https://example.org"), -1);
    EXPECT_TRUE(log.Contains("Could not start zs-no-such-opener")) << log.All();
}

// The default handler runs xdg-open from PATH; a stand-in that writes to a pipe shows
// what it was given without a browser ever starting.
TEST_F(UrlOpenerTest, DefaultHandlerRunsXdgOpenWithTheLink) {
    TempDirectory dir;
    const std::string fifo = dir.File("args.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    writeArgumentRecorder(dir, "xdg-open", fifo);
    ScopedEnvironment env;
    // The temporary folder becomes the whole PATH, so the only xdg-open that can be found is the
    // recorder. Its first line names /bin/sh in full and needs no PATH.
    env.Set("PATH", dir.Path());
    UrlOpener::SetHandler({});

    // Opening a pipe for reading normally blocks until a writer appears; O_NONBLOCK returns at
    // once. The reader must also come first, so that the opening for writing below does not block.
    int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    // Keeps the pipe open for writing so a read before the opener starts is not end-of-file.
    int keep = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(keep, 0);
    ASSERT_TRUE(UrlOpener::OpenURL("mailto:team@example.org"));
    // OpenURL gives no pid to wait for, and the test's own write end prevents an end of file, so
    // the read stops after two fields: the count and the link.
    std::string bytes = readFields(fd, 2);
    ::close(keep);
    ::close(fd);
    EXPECT_EQ(splitNul(bytes), (std::vector<std::string>{"1", "mailto:team@example.org"}));
}
