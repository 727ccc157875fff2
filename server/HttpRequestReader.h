#pragma once
// How the front reads a request: Beast's parser under the front's limits, and the rules
// a header must keep before its body is read. Kept apart from the connections so the
// same reading can be driven from bytes in memory (the fuzz target does).
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "server/HttpFront.h"

namespace leaderboard {

using HttpRequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

struct HttpRequestReader {
    // Ready for the next request of a connection.
    static void Prepare(HttpRequestParser& parser, const HttpLimits& limits);
    // The answer to a header that could not be read (the connection closing aside).
    static HttpResponse HeaderFailure(const boost::beast::error_code& error, const HttpLimits& limits);
    // The answer to a header that breaks a rule: both length headers, a coding other
    // than chunked, a body declared larger than the limit. Absent when it keeps them.
    static std::optional<HttpResponse> BrokenRule(const HttpRequestParser& parser, const HttpLimits& limits);
    // The answer to a body that could not be read.
    static HttpResponse BodyFailure(const boost::beast::error_code& error, const HttpLimits& limits);
    static HttpResponse TooLarge(const HttpLimits& limits);
    // The target without its query.
    static std::string Path(const HttpRequestParser& parser);
    // The request handed to a route; header names in lower case.
    static HttpRequest Release(HttpRequestParser& parser, std::string path, std::string remoteAddress);

    static bool EqualNoCase(std::string_view a, std::string_view b);
};

} // namespace leaderboard
