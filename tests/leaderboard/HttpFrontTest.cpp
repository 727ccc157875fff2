// The service's HTTP front under slow, idle and hostile clients: they cost no thread,
// whatever they send is bounded, and ambiguous requests are refused with the connection
// closed.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/LeaderboardProtocol.h"
#include "tests/leaderboard/RawConnection.h"
#include "tests/leaderboard/ServiceUnderTest.h"

namespace {

using namespace std::chrono_literals;
using engine::LeaderboardProtocol;
using leaderboard::HttpLimits;
using leaderboard_test::Backend;
using leaderboard_test::RawAnswer;
using leaderboard_test::RawConnection;
using leaderboard_test::ServiceClock;
using leaderboard_test::ServiceUnderTest;
using nlohmann::json;

constexpr std::size_t MiB = 1 << 20;

// Raises the header and idle time-outs to a minute, so that connections a test holds open on
// purpose are not closed under it. The other limits keep their defaults.
HttpLimits patient() {
    HttpLimits limits;
    limits.HeaderTimeout = 60s;
    limits.IdleTimeout = 60s;
    return limits;
}

// The blank line completes the request and a GET needs no body, so the same text can be sent again
// on a kept-alive connection.
const std::string HealthRequest = "GET /v1/health HTTP/1.1\r\nHost: test\r\n\r\n";

// Chunk sizes are written in hexadecimal without a prefix: 65536 gives "10000".
std::string hex(std::size_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "%zx", n);
    return text;
}

// Sends the body as a single chunk followed by the zero-size chunk that ends it: ten bytes become
// "a", the bytes, then "0", each closed by CRLF. The body must not be empty, since its own size
// line would then already be the end marker and the rest would be left over.
std::string chunked(const std::string& body) { return hex(body.size()) + "\r\n" + body + "\r\n0\r\n\r\n"; }

// Asks the running service for the user's rank. An empty array means that no score is stored,
// which is how the tests below show that a refused save left nothing behind.
json rankOf(ServiceUnderTest& service, const std::string& user) {
    return service.Post(LeaderboardProtocol::RankPath, json{{"game", "Two Color Sphere"}, {"user", user}})
        .body["scores"];
}

// The held connections come in three states: silent, stopped in the middle of a header, and idle
// after an answer. If any of these kept a request thread, two threads would be used up long before
// the saves are posted.
TEST(HttpFrontTest, IdleAndHalfSentConnectionsLeaveEveryoneElseServed) {
    // Two request threads, and far more connections that hold on to the service.
    ServiceUnderTest service(Backend::Sqlite, true, ServiceClock::System, patient(), 2);
    // Held by pointer, so growing the vector does not move an open connection. The vector is
    // declared after the service and is therefore destroyed before it.
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 150; ++i) held.push_back(std::make_unique<RawConnection>(service.Port()));
    for (int i = 0; i < 150; ++i) {
        held.push_back(std::make_unique<RawConnection>(service.Port()));
        // The text breaks off inside a header name, with no blank line, so the service has an
        // unfinished request to wait for.
        held.back()->Send("POST /v1/scores/save HTTP/1.1\r\nHost: test\r\nX-Zs-");
    }
    // Kept alive after one answer, as the game's own client does.
    for (int i = 0; i < 50; ++i) {
        held.push_back(std::make_unique<RawConnection>(service.Port()));
        ASSERT_TRUE(held.back()->Send(HealthRequest));
        // The answer is read before the next connection is made, so this one is left idle with no
        // request under way.
        ASSERT_EQ(held.back()->ReadAnswer().status, 200);
    }
    for (const auto& c : held) ASSERT_TRUE(c->Connected());

    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        auto answer = service.Post(LeaderboardProtocol::SavePath,
                                   json{{"game", "Two Color Sphere"}, {"user", "u" + std::to_string(i)},
                                        {"score", 599000.0 + i}});
        EXPECT_EQ(answer.status, 200);
    }
    // 150 silent, 150 half-sent and 50 kept-alive connections make 350. The check is a lower bound
    // because the posts above may have connections of their own.
    EXPECT_GE(service.Server().Connections().Open, 350);
    // The kept-alive ones still answer.
    ASSERT_TRUE(held.back()->Send(HealthRequest));
    EXPECT_EQ(held.back()->ReadAnswer().status, 200);
}

// With both limits at one second, each way of holding a connection is tried in turn: a trickled
// header, no bytes at all, and silence after an answer. The 20 s waits are upper bounds, not the
// expected delay.
TEST(HttpFrontTest, SlowHeadersAndIdleConnectionsAreClosed) {
    HttpLimits limits;
    limits.HeaderTimeout = 1s;
    limits.IdleTimeout = 1s;
    ServiceUnderTest service(Backend::Sqlite, true, ServiceClock::System, limits);

    // A header trickling in a byte at a time is cut off by the header time-out, however
    // steadily the bytes come.
    RawConnection slow(service.Port());
    const std::string header = "POST /v1/scores/save HTTP/1.1\r\nHost: test\r\nX-Pad: " + std::string(200, 'a');
    bool closed = false;
    for (std::size_t i = 0; i < header.size() && !closed; ++i) {
        // The header is 250 bytes, so at up to 100 ms a byte it would take about 25 s, far past
        // the one-second limit. A time-out that restarted with each byte would not fire, as the
        // gaps are only a tenth of a second. A failed send counts as closed too.
        closed = !slow.Send(header.substr(i, 1)) || slow.ClosedWithin(100ms);
    }
    EXPECT_TRUE(closed) << "sent " << slow.Sent() << " bytes of a header and the connection stayed open";

    RawConnection idle(service.Port());
    EXPECT_TRUE(idle.ClosedWithin(20s));
    RawConnection keptAlive(service.Port());
    ASSERT_TRUE(keptAlive.Send(HealthRequest));
    EXPECT_EQ(keptAlive.ReadAnswer().status, 200);
    EXPECT_TRUE(keptAlive.ClosedWithin(20s));
}

TEST(HttpFrontTest, ConnectionsPerClientAreCapped) {
    HttpLimits limits = patient();
    limits.MaxConnectionsPerClient = 8;
    ServiceUnderTest service(Backend::Sqlite, true, ServiceClock::System, limits);
    std::vector<std::unique_ptr<RawConnection>> mine;
    for (int i = 0; i < 8; ++i) {
        mine.push_back(std::make_unique<RawConnection>(service.Port()));
        ASSERT_TRUE(mine.back()->Send(HealthRequest));
        // Waiting for each answer makes sure that the service has taken in all eight connections
        // before the ninth is tried. Without it the extra one could arrive while there was still
        // room.
        ASSERT_EQ(mine.back()->ReadAnswer().status, 200);
    }
    RawConnection extra(service.Port());
    EXPECT_TRUE(extra.ClosedWithin(10s));
    EXPECT_GE(service.Server().Connections().Refused, 1);

    // Once one closes, a new one is let in (the close reaches the service a moment later).
    mine.pop_back();
    int status = 0;
    for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
        // The connection is made inside the loop and destroyed at the end of each pass, so refused
        // attempts do not pile up and use the freed place themselves.
        RawConnection again(service.Port());
        if (again.Send(HealthRequest)) status = again.ReadAnswer(2s).status;
    }
    EXPECT_EQ(status, 200);
}

TEST(HttpFrontTest, FloodsAreRefusedBeforeTheyAreRead) {
    ServiceUnderTest service(Backend::Sqlite);
    struct Flood {
        const char* name;
        std::string head;
        std::string piece;  // sent over and over until the service answers
        int status;
        const char* code;
    };
    // No piece ever ends its request, however often it is repeated: the chunks come without a
    // zero-size one, the header lines without a blank line, and the long value without a line
    // break. The service has to answer on size alone.
    const Flood floods[] = {
        {"chunked body", "POST /v1/scores/save HTTP/1.1\r\nHost: test\r\nTransfer-Encoding: chunked\r\n\r\n",
         hex(64 * 1024) + "\r\n" + std::string(64 * 1024, 'x') + "\r\n", 413, "body_too_large"},
        {"many headers", "POST /v1/scores/save HTTP/1.1\r\nHost: test\r\n",
         [] {
             std::string lines;
             for (int i = 0; i < 512; ++i) lines += "X-Flood-" + std::to_string(i) + ": " + std::string(100, 'h') + "\r\n";
             return lines;
         }(),
         431, "headers_too_large"},
        {"one long header", "POST /v1/scores/save HTTP/1.1\r\nHost: test\r\nX-Long: ", std::string(64 * 1024, 'l'), 431,
         "headers_too_large"},
    };
    for (const auto& flood : floods) {
        SCOPED_TRACE(flood.name);
        RawConnection c(service.Port());
        ASSERT_TRUE(c.Send(flood.head));
        // Sending stops as soon as something can be read, when a send fails, or after 256 MiB, so
        // the loop ends even if the service never answers.
        while (c.Sent() < 256 * MiB && !c.Readable(0ms) && c.Send(flood.piece)) {
        }
        RawAnswer answer = c.ReadAnswer();
        EXPECT_EQ(answer.status, flood.status);
        // The defaults let a JSON object without an error or code give an empty string, which
        // fails the comparison and shows up as a plain mismatch.
        EXPECT_EQ(json::parse(answer.body, nullptr, false).value("error", json::object()).value("code", ""), flood.code);
        // Answered after little more than the limit (what is sent meanwhile sits in buffers).
        EXPECT_LT(c.Sent(), 32 * MiB);
        EXPECT_TRUE(c.ClosedWithin(10s));
    }
}

// When the length headers disagree, two readers can find different ends for the same request, and
// what one takes as body the other takes as the next request. Closing the connection matters as
// much as the 400, since leftover bytes are then not read as a new request.
TEST(HttpFrontTest, AmbiguousBodyLengthsAreRefusedAndTheConnectionClosed) {
    ServiceUnderTest service(Backend::Sqlite);
    const std::string path = LeaderboardProtocol::SavePath;
    struct Case {
        const char* name;
        std::string lengths;  // header lines that say how long the body is
        bool asChunks;
    };
    int n = 0;
    // Only the size of this body is used. The users "smuggler0" to "smuggler3" have names of equal
    // length, so the sizes worked out here fit the body of each case.
    const std::string body0 = json{{"game", "Two Color Sphere"}, {"user", "smuggler0"}, {"score", 599000.0}}.dump();
    // This is the size of the encoded text, chunk lines included, so the Content-Length is correct
    // for the bytes that follow. Either header would be valid alone, and it is having both that
    // must be refused.
    const std::size_t chunkedSize = chunked(body0).size();
    const Case cases[] = {
        {"Content-Length, then chunked", "Content-Length: " + std::to_string(chunkedSize) + "\r\nTransfer-Encoding: chunked\r\n", true},
        {"chunked, then Content-Length", "Transfer-Encoding: chunked\r\nContent-Length: " + std::to_string(chunkedSize) + "\r\n", true},
        {"a coding other than chunked", "Transfer-Encoding: gzip\r\n", false},
        {"two different Content-Lengths", "Content-Length: " + std::to_string(body0.size()) + "\r\nContent-Length: 5\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A user for each case, so that a score saved by mistake is found under the case that let
        // it through.
        const std::string user = "smuggler" + std::to_string(n++);
        const std::string body = json{{"game", "Two Color Sphere"}, {"user", user}, {"score", 599000.0}}.dump();
        RawConnection raw(service.Port());
        // The signature covers the plain body, not its chunked form. The next test sends a chunked
        // save signed in the same way and has it accepted, so what differs here is the length
        // lines.
        ASSERT_TRUE(raw.Send("POST " + path + " HTTP/1.1\r\nHost: test\r\nContent-Type: application/json\r\n" +
                             service.SignedHeaders(path, body) + c.lengths + "\r\n" +
                             (c.asChunks ? chunked(body) : body)));
        RawAnswer answer = raw.ReadAnswer();
        EXPECT_EQ(answer.status, 400);
        EXPECT_TRUE(raw.ClosedWithin(10s));
        EXPECT_EQ(rankOf(service, user), json::array());
    }
}

TEST(HttpFrontTest, ChunkedBodiesWithinTheLimitAndUnservedMethodsAnswerAsBefore) {
    ServiceUnderTest service(Backend::Sqlite);
    const std::string path = LeaderboardProtocol::SavePath;
    const std::string body = json{{"game", "Two Color Sphere"}, {"user", "chunky"}, {"score", 599100.0}}.dump();
    RawConnection raw(service.Port());
    ASSERT_TRUE(raw.Send("POST " + path + " HTTP/1.1\r\nHost: test\r\n" + service.SignedHeaders(path, body) +
                         "Transfer-Encoding: chunked\r\n\r\n" + chunked(body)));
    RawAnswer saved = raw.ReadAnswer();
    EXPECT_EQ(saved.status, 200);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(json::parse(saved.body, nullptr, false), (json{{"saved", true}, {"score", 599100.0}}));
    EXPECT_EQ(rankOf(service, "chunky")[0]["rank"], 1);

    struct Case {
        std::string request;
        int status;
        const char* code;
    };
    // A known path with the wrong method gives 405, an unknown path 404, and a line that is not
    // HTTP 400. None of these requests carries signed headers, yet the expected codes speak of
    // method, path or syntax.
    const Case cases[] = {
        {"GET " + path + " HTTP/1.1\r\nHost: test\r\n\r\n", 405, "method_not_allowed"},
        {"POST /v1/health HTTP/1.1\r\nHost: test\r\nContent-Length: 0\r\n\r\n", 405, "method_not_allowed"},
        {"GET /v1/nothing HTTP/1.1\r\nHost: test\r\n\r\n", 404, "not_found"},
        {"NOT HTTP AT ALL\r\n\r\n", 400, "bad_request"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        RawConnection other(service.Port());
        ASSERT_TRUE(other.Send(c.request));
        RawAnswer answer = other.ReadAnswer();
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(json::parse(answer.body, nullptr, false).value("error", json::object()).value("code", ""), c.code);
    }
}

// The header is complete and signed for the whole body, so the service is left waiting for body
// bytes. With the header and idle limits at a minute, the short body limit is the one that ends
// the wait.
TEST(HttpFrontTest, ABodyThatStopsShortIsAnswered408BeforeTheClose) {
    HttpLimits limits = patient();
    // As short as the test can make it: the service's real time-out is what is waited for.
    limits.BodyTimeout = 50ms;
    ServiceUnderTest service(Backend::Sqlite, true, ServiceClock::System, limits);
    const std::string path = LeaderboardProtocol::SavePath;
    const std::string body = json{{"game", "Two Color Sphere"}, {"user", "stopper"}, {"score", 599000.0}}.dump();
    struct Case {
        const char* name;
        std::string lengthHeader;
        std::string sent;  // part of the body only
    };
    // The first two cases announce the full size but send ten bytes, once by Content-Length and
    // once by a chunk size line. The third stops right after the header, so the limit must also
    // run when no body byte has come.
    const Case cases[] = {
        {"Content-Length", "Content-Length: " + std::to_string(body.size()) + "\r\n", body.substr(0, 10)},
        {"chunked", "Transfer-Encoding: chunked\r\n", hex(body.size()) + "\r\n" + body.substr(0, 10)},
        {"nothing of the body", "Content-Length: " + std::to_string(body.size()) + "\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection raw(service.Port());
        ASSERT_TRUE(raw.Send("POST " + path + " HTTP/1.1\r\nHost: test\r\n" + service.SignedHeaders(path, body) +
                             c.lengthHeader + "\r\n" + c.sent));
        RawAnswer answer = raw.ReadAnswer();
        EXPECT_EQ(answer.status, 408);
        EXPECT_EQ(json::parse(answer.body, nullptr, false).value("error", json::object()).value("code", ""),
                  "request_timeout");
        EXPECT_TRUE(raw.ClosedWithin(10s));
    }
    // The signature was valid for the full body in all three cases, so this shows that a partial
    // body is not stored.
    EXPECT_EQ(rankOf(service, "stopper"), json::array());
}

} // namespace
