// Bytes on a connection to the service, read as its front reads them (the header's rules,
// the body under its limit), then the body of whichever call the path names.
#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>

#include "platform/services/LeaderboardProtocol.h"
#include "server/HttpRequestReader.h"
#include "server/ServiceRequestBody.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

// Feeds what is there, then the end of the stream; false when the parser failed or the
// bytes ran out first.
bool feed(leaderboard::HttpRequestParser& parser, const char*& at, const char* end, bool untilHeader,
          boost::beast::error_code& error) {
    auto finished = [&] { return untilHeader ? parser.is_header_done() : parser.is_done(); };
    while (!finished()) {
        std::size_t used = 0;
        if (at < end) {
            used = parser.put(boost::asio::buffer(at, static_cast<std::size_t>(end - at)), error);
            at += used;
            if (error == boost::beast::http::error::need_more) error = {};
            if (error) return false;
        }
        if (used == 0) {
            parser.put_eof(error);
            return !error && finished();
        }
    }
    return true;
}

} // namespace

ZS_FUZZ_TARGET(service_request)(const std::uint8_t* data, std::size_t size) {
    leaderboard::HttpLimits limits;
    limits.MaxBodyBytes = engine::LeaderboardProtocol::MaxBodyBytes;
    const char* at = reinterpret_cast<const char*>(data);
    const char* end = at + size;
    // A kept-alive connection reads request after request from what arrived.
    for (int request = 0; request < 4 && at < end; ++request) {
        leaderboard::HttpRequestParser parser;
        leaderboard::HttpRequestReader::Prepare(parser, limits);
        boost::beast::error_code error;
        if (!feed(parser, at, end, true, error)) {
            if (error) leaderboard::HttpRequestReader::HeaderFailure(error, limits);
            return 0;
        }
        if (leaderboard::HttpRequestReader::BrokenRule(parser, limits)) return 0;
        const std::string path = leaderboard::HttpRequestReader::Path(parser);
        if (!feed(parser, at, end, false, error)) {
            if (error) leaderboard::HttpRequestReader::BodyFailure(error, limits);
            return 0;
        }
        leaderboard::HttpRequest read = leaderboard::HttpRequestReader::Release(parser, path, "127.0.0.1");
        if (read.Body.size() > limits.MaxBodyBytes) __builtin_trap();
        using Operation = leaderboard::ServiceRequestBody::Operation;
        Operation operation = Operation::Save;
        if (read.Path == engine::LeaderboardProtocol::RankPath) operation = Operation::Rank;
        if (read.Path == engine::LeaderboardProtocol::TopPath) operation = Operation::Top;
        leaderboard::ServiceRequestBody body;
        leaderboard::ServiceRequestBody::Read(operation, read.Body, body);
        read.Header("X-Api-Key");
    }
    return 0;
}
