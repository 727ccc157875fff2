#pragma once
// The service's HTTP/1.1 front: event-driven (Boost.Beast over Asio), so an idle or slow
// connection costs a socket and a little memory, never a thread. A few I/O threads read
// and write every connection; complete requests go to a pool of worker threads, since
// answering one may wait on the storage.
//
// Everything a client can make it hold is bounded: the header's size and the time it may
// take to arrive, the body's size (chunked bodies included) and time, the idle time of a
// kept-alive connection, the connections in all and per client address. A request that
// breaks a rule is answered (431, 413, 400, 408) and its connection closed; so is one that
// carries both Content-Length and Transfer-Encoding, or a transfer coding other than
// chunked, which a proxy in front could read differently.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace leaderboard {

struct HttpLimits {
    std::size_t MaxHeaderBytes = 8 * 1024;
    std::size_t MaxBodyBytes = 4096;
    // From the request's first byte until its header is complete: a client sending a byte
    // now and then cannot hold a connection for long.
    std::chrono::milliseconds HeaderTimeout{10'000};
    std::chrono::milliseconds BodyTimeout{10'000};
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds IdleTimeout{5'000};
    std::chrono::milliseconds WriteTimeout{10'000};
    int MaxConnections = 20'000;
    // Behind a proxy every connection comes from the proxy's address.
    int MaxConnectionsPerClient = 1'024;
};

struct HttpRequest {
    std::string Method;
    std::string Path;  // without the query
    std::string Body;
    std::string RemoteAddress;
    std::vector<std::pair<std::string, std::string>> Headers;  // names in lower case

    // The first value of a header (name in any case); empty when absent.
    std::string Header(std::string_view name) const;
};

struct HttpResponse {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";  // empty: none (a 304)
    std::string Allow;  // for 405
    std::vector<std::pair<std::string, std::string>> Headers;  // any others
};

// Answers {"error": {"code", "message"}} with the status.
HttpResponse HttpErrorResponse(int status, const std::string& code, const std::string& message);

class HttpFront {
public:
    using Respond = std::function<void(HttpResponse)>;
    // Runs on a worker thread; must call `respond` exactly once, on any thread.
    using Handler = std::function<void(HttpRequest, Respond)>;

    struct Route {
        std::string Method;
        std::string Path;  // "*": any path no other route of the method has
        Handler Handle;
    };

    // Counts the front keeps, for operators and tests.
    struct Counters {
        long long Open = 0;      // connections open now
        long long Accepted = 0;  // connections accepted since the start
        long long Refused = 0;   // connections closed at once: over a connection limit
    };

    // `workerThreads` 0: requests are answered on the I/O threads, which then should be as
    // many as requests may wait on the storage at once.
    HttpFront(HttpLimits limits, int workerThreads, int ioThreads, std::vector<Route> routes);
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;
    ~HttpFront();

    // Binds and starts serving; returns the port (a free one when `port` is 0). Throws
    // std::runtime_error when the address cannot be bound.
    int Start(const std::string& host, int port);
    // Closes every connection, lets requests being answered finish, and returns.
    void Stop();

    Counters Count() const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace leaderboard
