/*
 * Translates between Beast's parser and the front's own types: it sets limits on a parser, words
 * the answers to failed or forbidden requests and builds the plain HttpRequest. The session calls
 * Prepare() before reading, then HeaderFailure() or BrokenRule() once the header read ends, and
 * BodyFailure() if the body read fails. Release() comes last, because it empties the parser. No
 * state is kept here between calls.
 */
#include "server/HttpRequestReader.h"

#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace leaderboard {
namespace {

namespace http = boost::beast::http;

std::string lower(std::string_view text) {
    std::string out(text);
    // The cast matters: std::tolower is undefined for negative values, which a plain char above
    // 127 can have.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

bool HttpRequestReader::EqualNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first, since std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void HttpRequestReader::Prepare(HttpRequestParser& parser, const HttpLimits& limits) {
    parser.header_limit(static_cast<std::uint32_t>(limits.MaxHeaderBytes));
    // Beast also enforces this while a chunked body arrives, where no length is declared up front.
    parser.body_limit(limits.MaxBodyBytes);
}

HttpResponse HttpRequestReader::TooLarge(const HttpLimits& limits) {
    return HttpErrorResponse(413, "body_too_large",
                             "The request body is larger than " + std::to_string(limits.MaxBodyBytes) + " bytes.");
}

HttpResponse HttpRequestReader::HeaderFailure(const boost::beast::error_code& error, const HttpLimits& limits) {
    if (error == http::error::body_limit) return TooLarge(limits);  // its Content-Length says so
    if (error == http::error::header_limit || error == http::error::buffer_overflow) {
        return HttpErrorResponse(431, "headers_too_large",
                                 "The request's header is larger than " + std::to_string(limits.MaxHeaderBytes) +
                                     " bytes.");
    }
    return HttpErrorResponse(400, "bad_request", "The request is not well-formed HTTP/1.1.");
}

std::optional<HttpResponse> HttpRequestReader::BrokenRule(const HttpRequestParser& parser, const HttpLimits& limits) {
    const auto& request = parser.get();
    // Both length headers, or a coding other than chunked: a proxy in front could find
    // a different end of the body than we do.
    if (request.count(http::field::transfer_encoding) > 0 && !parser.chunked()) {
        return HttpErrorResponse(400, "bad_request", "Only the chunked transfer coding is accepted.");
    }
    if (request.count(http::field::transfer_encoding) > 0 && request.count(http::field::content_length) > 0) {
        return HttpErrorResponse(400, "bad_request", "A request may not carry both Content-Length and Transfer-Encoding.");
    }
    // A declared length is refused before the body is read: with the default limit 4096 passes and
    // 4097 gets the 413. A chunked body has no length here and is caught later through
    // BodyFailure().
    if (auto length = parser.content_length(); length && *length > limits.MaxBodyBytes) return TooLarge(limits);
    return std::nullopt;
}

HttpResponse HttpRequestReader::BodyFailure(const boost::beast::error_code& error, const HttpLimits& limits) {
    if (error == http::error::body_limit) return TooLarge(limits);
    if (error == http::error::buffer_overflow) {
        return HttpErrorResponse(400, "bad_request", "A chunk header of the request is too long.");
    }
    return HttpErrorResponse(400, "bad_request", "The request's body is not well-formed.");
}

std::string HttpRequestReader::Path(const HttpRequestParser& parser) {
    const auto target = parser.get().target();
    std::string_view text(target.data(), target.size());
    // "/top?n=5" gives "/top". Without a '?' find() returns npos and substr() keeps the whole
    // target. Percent escapes stay as sent.
    return std::string(text.substr(0, text.find('?')));
}

HttpRequest HttpRequestReader::Release(HttpRequestParser& parser, std::string path, std::string remoteAddress) {
    // Moves the message out, so the caller must take what it still needs from the parser
    // beforehand.
    auto message = parser.release();
    HttpRequest request;
    request.Method = std::string(message.method_string());
    request.Path = std::move(path);
    request.Body = std::move(message.body());
    request.RemoteAddress = std::move(remoteAddress);
    for (const auto& field : message) {
        // Repeated headers stay separate entries; HttpRequest::Header() returns the first.
        request.Headers.emplace_back(lower(std::string_view(field.name_string().data(), field.name_string().size())),
                                     std::string(field.value()));
    }
    return request;
}

} // namespace leaderboard
