/*
 * Serves HTTP connections through asynchronous steps: the acceptor admits a socket within the
 * connection limits, and a Session then reads header and body, hands the request to a route's
 * handler and writes the answer. A kept-alive connection goes back to waiting for its next
 * request, while a refused or closing one lingers briefly first. With worker threads the handlers
 * run on a pool and the connections share one I/O context; without them each I/O thread owns a
 * context and answers its own connections. Sessions live through the shared pointers in their
 * pending handlers, while Impl holds weak ones and the counters behind one mutex.
 */
#include "server/HttpFront.h"
#include "server/EventLoop.h"
#include "server/HttpRequestReader.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <list>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace leaderboard {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;


// What is read of a refused request's remainder before its connection closes, so the
// client sees the answer instead of a reset.
constexpr std::size_t LingerBytes = 8 << 20;
// Unless the client closes first, lingering ends at this deadline or after more than 8 << 20 =
// 8,388,608 discarded bytes.
constexpr std::chrono::milliseconds LingerTime{2000};

} // namespace

// An absent header and one with an empty value both come back as an empty string, so a caller
// cannot tell them apart here.
std::string HttpRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : Headers) {
        if (HttpRequestReader::EqualNoCase(key, name)) return value;
    }
    return {};
}

HttpResponse HttpErrorResponse(int status, const std::string& code, const std::string& message) {
    HttpResponse response;
    response.Status = status;
    // Building the text through the JSON library escapes quotes and backslashes, so a message
    // containing them still gives valid JSON.
    response.Body = nlohmann::json{{"error", {{"code", code}, {"message", message}}}}.dump();
    return response;
}

class Session;

class HttpFront::Impl {
public:
    // Negative worker counts become 0 and I/O thread counts below 1 become 1. io_ is built from
    // ioThreadCount_, so that member has to stay declared ahead of it.
    Impl(HttpLimits limits, int workers, int ioThreads, std::vector<Route> routes)
        : limits_(limits), workers_(std::max(0, workers)), ioThreadCount_(std::max(1, ioThreads)),
          routes_(std::move(routes)), io_(ioThreadCount_) {}

    int start(const std::string& host, int port);
    void stop();
    Counters count() {
        std::lock_guard lock(countMutex_);
        return counters_;
    }

    const HttpLimits& limits() const { return limits_; }
    // Tries the routes in the order they were registered and returns the first that fits, so a "*"
    // route must come after the exact paths of its method. Methods of routes that fit only by path
    // are collected in `allow`: with GET /a and PUT /a registered, a POST to /a returns null and
    // leaves "GET, PUT". An `allow` left empty means that no route has the path, which onHeader()
    // turns into a 404 rather than a 405.
    const Route* route(std::string_view method, std::string_view path, std::string& allow) const {
        allow.clear();
        for (const Route& r : routes_) {
            if (r.Path != path && r.Path != "*") continue;
            if (r.Method == method) return &r;
            if (!allow.empty()) allow += ", ";
            allow += r.Method;
        }
        return nullptr;
    }
    void dispatch(const Route& route, HttpRequest request, Respond respond);
    void forget(const std::string& client, std::list<std::weak_ptr<Session>>::iterator entry);

private:
    void accept();
    void admit(tcp::socket socket);

    HttpLimits limits_;
    int workers_;
    int ioThreadCount_;
    std::vector<Route> routes_;

    // Declared before the I/O context, so sessions it destroys can still report here.
    std::mutex countMutex_;
    Counters counters_;
    std::unordered_map<std::string, int> perClient_;
    // A list, because each Session keeps an iterator to its own entry, which must survive other
    // sessions coming and going. Guarded by countMutex_, like the counters and perClient_.
    std::list<std::weak_ptr<Session>> sessions_;
    std::atomic<bool> stopping_{false};

    asio::io_context io_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard_;
    // With answers on the I/O threads, each thread has a context of its own: a thread
    // that waits on the storage then holds up only its own connections, and never the
    // polling that a shared context's other threads wait for.
    std::vector<std::unique_ptr<asio::io_context>> own_;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> ownGuards_;
    std::size_t nextOwn_ = 0;  // on the accept strand only
    // Each connection and the acceptor run on a strand of their own, so the I/O threads
    // share the connections without locks.
    asio::strand<asio::io_context::executor_type> acceptStrand_{asio::make_strand(io_)};
    tcp::acceptor acceptor_{acceptStrand_};
    asio::steady_timer acceptRetry_{acceptStrand_};
    std::unique_ptr<asio::thread_pool> pool_;
    std::vector<std::thread> ioThreads_;
    // A plain flag, so calls of start() and stop() must not overlap.
    bool running_ = false;

    friend class Session;
};

// One client connection; every step runs on its strand.
class Session : public std::enable_shared_from_this<Session> {
public:
    // The timer takes the socket's executor, so timer and I/O handlers share one strand. With the
    // default limits the buffer is capped at 8192 + 4096 + 1024 = 13312 bytes; a read that needs
    // more fails with buffer_overflow.
    Session(HttpFront::Impl& front, tcp::socket socket, std::string client)
        : front_(front), socket_(std::move(socket)), timer_(socket_.get_executor()),
          buffer_(front.limits().MaxHeaderBytes + front.limits().MaxBodyBytes + 1024),
          client_(std::move(client)) {}
    // Runs when the last shared pointer, usually a pending handler's, is dropped. It uses entry_,
    // which admit() must have set by then.
    ~Session() { front_.forget(client_, entry_); }

    void setEntry(std::list<std::weak_ptr<Session>>::iterator entry) { entry_ = entry; }
    tcp::socket::executor_type executor() { return socket_.get_executor(); }
    void start() { awaitRequest(); }

    // Stop: ends whatever the connection is doing.
    void closeNow() {
        // Set first, so that handlers cancelled below or already queued see it and start no
        // further step.
        closing_ = true;
        beast::error_code ignored;
        timer_.cancel();
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

private:
    // Only Body and Lingering are ever tested: a deadline missed in Body gets a 408 instead of a
    // plain close, and Lingering keeps linger() from restarting its deadline.
    enum class Phase { Idle, Header, Body, Handling, Writing, Lingering };

    // Each phase of a request sets a deadline; the one timer wait is moved only when it
    // would end too late. Re-arming it for every phase cost system calls on every request.
    void arm(std::chrono::milliseconds limit) {
        // For example, an idle wait set at 0 s ends at 5 s. A request at 1 s moves the deadline to
        // 11 s but leaves the timer alone; it fires at 5 s, finds the deadline still ahead and
        // waits again until 11 s. Only a deadline earlier than the pending expiry, as the linger's
        // 2 s can give, resets the timer.
        deadline_ = Clock::now() + limit;
        if (!waiting_ || timer_.expiry() > deadline_) wait(deadline_);
    }
    // A pending wait is left to fire; it sees the maximum value and does not renew itself, so no
    // deadline runs while a handler works.
    void disarm() { deadline_ = Clock::time_point::max(); }

    void wait(Clock::time_point at) {
        waiting_ = true;
        // Setting a new expiry cancels a wait still pending, whose handler then ends with
        // operation_aborted.
        timer_.expires_at(at);
        timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec == asio::error::operation_aborted || self->closing_) return;
            if (self->timer_.expiry() > Clock::now()) return;  // a later wait replaced this one
            // Cleared before the deadline is looked at, so that the next arm() starts a new wait
            // if none is renewed here.
            self->waiting_ = false;
            if (self->deadline_ > Clock::now()) {
                if (self->deadline_ != Clock::time_point::max()) self->wait(self->deadline_);
                return;
            }
            if (self->phase_ == Phase::Body) {
                // The client is told why before the close; the pending read ends first, so
                // the answer and the linger's reads do not overlap it.
                self->bodyTimedOut_ = true;
                beast::error_code ignored;
                self->socket_.cancel(ignored);
                return;
            }
            self->closeNow();
        });
    }

    void awaitRequest() {
        if (closing_) return;
        if (buffer_.size() > 0) return readHeader();  // pipelined: the next request is here
        phase_ = Phase::Idle;
        arm(front_.limits().IdleTimeout);
        // Waits for readability without reading, so the header's time limit starts when bytes
        // arrive and not while the connection idles. A client that closes also makes the socket
        // readable; the header read then reports the end of the stream.
        socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](beast::error_code ec) {
            if (ec || self->closing_) return self->closeNow();
            self->readHeader();
        });
    }

    void readHeader() {
        if (closing_) return;
        phase_ = Phase::Header;
        // A parser handles one message, so each request gets a fresh one. buffer_ is kept, since
        // it may already hold bytes of this request.
        parser_.emplace();
        HttpRequestReader::Prepare(*parser_, front_.limits());
        arm(front_.limits().HeaderTimeout);
        http::async_read_header(socket_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                    self->onHeader(ec);
                                });
    }

    // True when the client is gone or the session is ending, so that an answer would be pointless.
    // Other errors, such as malformed input, are answered.
    bool connectionGone(const beast::error_code& ec) const {
        return closing_ || ec == asio::error::operation_aborted || ec == asio::error::eof ||
               ec == http::error::end_of_stream || ec == asio::error::connection_reset ||
               ec == asio::error::broken_pipe || ec == http::error::partial_message;
    }

    void refuse(int status, const std::string& code, const std::string& message) {
        write(HttpErrorResponse(status, code, message), true, true);
    }

    void onHeader(beast::error_code ec) {
        if (ec) {
            if (connectionGone(ec)) return closeNow();
            return write(HttpRequestReader::HeaderFailure(ec, front_.limits()), true, true);
        }
        // Checked before routing and before the body is parsed, so bad framing or an oversized
        // declared length is refused whatever the path.
        if (auto broken = HttpRequestReader::BrokenRule(*parser_, front_.limits())) return write(std::move(*broken), true, true);
        auto& request = parser_->get();
        path_ = HttpRequestReader::Path(*parser_);
        std::string allow;
        const std::string_view method(request.method_string().data(), request.method_string().size());
        route_ = front_.route(method, path_, allow);
        if (!route_) {
            if (allow.empty()) return refuse(404, "not_found", "There is no such leaderboard operation.");
            HttpResponse response = HttpErrorResponse(405, "method_not_allowed",
                                                      "This operation answers " + allow + " only.");
            response.Allow = allow;
            return write(std::move(response), true, true);
        }
        // Nothing is left to read, as with a GET that has no body, so the body phase and its
        // deadline are skipped.
        if (parser_->is_done()) return dispatch();
        // Such a client holds its body back until told to go on, so the refusals above can reach
        // it before it uploads anything. The text is static because the write outlives this
        // function.
        if (HttpRequestReader::EqualNoCase(
                std::string_view(request[http::field::expect].data(), request[http::field::expect].size()), "100-continue")) {
            static constexpr std::string_view Continue = "HTTP/1.1 100 Continue\r\n\r\n";
            asio::async_write(socket_, asio::buffer(Continue.data(), Continue.size()),
                              [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                  if (ec) return self->closeNow();
                                  self->readBody();
                              });
            return;
        }
        readBody();
    }


    void readBody() {
        if (closing_) return;
        phase_ = Phase::Body;
        arm(front_.limits().BodyTimeout);
        http::async_read(socket_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            // Must precede the other checks: the timer's cancel ends the read with
            // operation_aborted, on which connectionGone() would lead to a silent close. A read
            // that completed just as the time ran out gets the 408 too.
            if (self->bodyTimedOut_ && !self->closing_) {
                return self->write(HttpErrorResponse(408, "request_timeout",
                                                     "The request's body did not arrive in time."),
                                   true, true);
            }
            if (!ec) return self->dispatch();
            if (self->connectionGone(ec)) return self->closeNow();
            self->write(HttpRequestReader::BodyFailure(ec, self->front_.limits()), true, true);
        });
    }

    void dispatch() {
        phase_ = Phase::Handling;
        disarm();
        // Read now, because Release() moves the message out of the parser.
        const bool keepAlive = parser_->get().keep_alive();
        // The address taken at accept: a connection's peer never changes.
        HttpRequest request = HttpRequestReader::Release(*parser_, path_, client_);
        parser_.reset();
        auto self = shared_from_this();
        auto executor = socket_.get_executor();
        // The callback may come from any thread, so it posts the write to the connection's strand.
        // Holding `self` keeps the session alive while the handler works; the call moves it out,
        // which is why `respond` may be called only once.
        front_.dispatch(*route_, std::move(request), [self, executor, keepAlive](HttpResponse response) mutable {
            asio::post(executor, [self = std::move(self), response = std::move(response), keepAlive]() mutable {
                self->write(std::move(response), !keepAlive, false);
            });
        });
    }

    // Sends an answer and chooses what follows: a kept-alive connection returns to awaitRequest(),
    // the others linger before closing. An answer that arrives after closeNow() is dropped.
    void write(HttpResponse answer, bool close, bool refused) {
        if (closing_) return;
        phase_ = Phase::Writing;
        // Shared with the completion handler, because async_write only refers to the message and
        // needs it until the write ends.
        auto response = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(answer.Status), 11);
        if (!answer.ContentType.empty()) response->set(http::field::content_type, answer.ContentType);
        if (!answer.Allow.empty()) response->set(http::field::allow, answer.Allow);
        for (const auto& [name, value] : answer.Headers) response->set(name, value);
        response->body() = std::move(answer.Body);
        response->keep_alive(!close);
        // A 304 has no body, and a Content-Length on it would claim the file's new length
        // is nothing.
        if (answer.Status != 304) response->prepare_payload();
        arm(front_.limits().WriteTimeout);
        http::async_write(socket_, *response,
                          [self = shared_from_this(), response, close, refused](beast::error_code ec, std::size_t) {
                              if (ec || self->closing_) return self->closeNow();
                              if (refused) return self->linger();
                              if (close) {
                                  beast::error_code ignored;
                                  self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
                                  return self->linger();
                              }
                              self->awaitRequest();
                          });
    }

    // After a refusal the client may still be sending; reading a bounded amount of it
    // before closing lets the answer reach the client instead of being lost to a reset.
    void linger() {
        if (closing_) return;
        // linger() is entered again after each read, so the shutdown and the deadline belong to
        // the first pass only; otherwise a slow sender could extend its time with every byte.
        if (phase_ != Phase::Lingering) {
            phase_ = Phase::Lingering;
            beast::error_code ignored;
            socket_.shutdown(tcp::socket::shutdown_send, ignored);
            arm(LingerTime);
        }
        if (!discard_) discard_ = std::make_unique<std::array<char, 4096>>();
        socket_.async_read_some(asio::buffer(*discard_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->discarded_ += n;
            // A read adds at most 4096 bytes, so the total passes the cap by no more than one
            // read.
            if (ec || self->discarded_ > LingerBytes) return self->closeNow();
            self->linger();
        });
    }

    HttpFront::Impl& front_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string client_;
    std::string path_;
    // Points into Impl's routes_, which does not change after construction.
    const HttpFront::Route* route_ = nullptr;
    Phase phase_ = Phase::Idle;
    bool closing_ = false;
    bool bodyTimedOut_ = false;
    bool waiting_ = false;  // a timer wait is pending
    Clock::time_point deadline_ = Clock::time_point::max();
    std::unique_ptr<std::array<char, 4096>> discard_;  // only while lingering
    std::size_t discarded_ = 0;
    std::list<std::weak_ptr<Session>>::iterator entry_;
};

// The order matters: bind and listen come first, so a failure throws before any thread exists;
// then come the pool, the guards and the contexts, and the I/O threads last.
int HttpFront::Impl::start(const std::string& host, int port) {
    beast::error_code ec;
    tcp::resolver resolver(io_);
    auto endpoints = resolver.resolve(host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || endpoints.empty()) {
        throw std::runtime_error("The leaderboard service cannot listen on " + host + ":" + std::to_string(port) +
                                 ": " + (ec ? ec.message() : "no such address"));
    }
    // Only the first resolved address is used, so a host name with several listens on one of them.
    tcp::endpoint endpoint = endpoints.begin()->endpoint();
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        beast::error_code ignored;
        acceptor_.close(ignored);
        throw std::runtime_error("The leaderboard service cannot listen on " + host + ":" + std::to_string(port) +
                                 ": " + ec.message());
    }
    // Asked of the socket, since with port 0 the system picks the number.
    const int bound = acceptor_.local_endpoint().port();
    if (workers_ > 0) pool_ = std::make_unique<asio::thread_pool>(static_cast<std::size_t>(workers_));
    // Without a guard, run() would return as soon as its context had no work, and the thread would
    // end.
    guard_.emplace(io_.get_executor());
    // Every context exists before any thread runs: the acceptor reads the list.
    if (workers_ == 0) {
        for (int i = 0; i < ioThreadCount_; ++i) {
            own_.push_back(std::make_unique<asio::io_context>(1));
            ownGuards_.push_back(asio::make_work_guard(*own_.back()));
        }
    }
    asio::post(acceptStrand_, [this] { accept(); });
    if (workers_ > 0) {
        for (int i = 0; i < ioThreadCount_; ++i) ioThreads_.emplace_back([this] { io_.run(); });
    } else {
        // This thread comes on top of the requested ones: with ioThreadCount_ 4, one accepts and
        // four serve connections.
        ioThreads_.emplace_back([this] { io_.run(); });  // accepts only
        for (auto& context : own_) {
            ioThreads_.emplace_back([context = context.get()] {
                // Lets code on this thread find its loop through EventLoop::Current(). Threads of
                // the pool or of the shared context set no mark here.
                EventLoop::Running mark(*context);
                context->run();
            });
        }
    }
    running_ = true;
    return bound;
}

void HttpFront::Impl::accept() {
    // The new socket is bound to this strand, so its handlers run there. Own contexts are taken in
    // turn: with three of them, successive accepts use 0, 1, 2, 0.
    auto strand = own_.empty() ? asio::make_strand(io_) : asio::make_strand(*own_[nextOwn_++ % own_.size()]);
    acceptor_.async_accept(std::move(strand), [this](beast::error_code ec, tcp::socket socket) {
        if (stopping_) return;
        if (ec) {
            if (ec == asio::error::operation_aborted) return;
            // Out of file descriptors, for instance: try again shortly instead of spinning.
            acceptRetry_.expires_after(std::chrono::milliseconds(50));
            acceptRetry_.async_wait([this](beast::error_code waited) {
                if (!waited && !stopping_) accept();
            });
            return;
        }
        admit(std::move(socket));
        // The next accept starts only here or after the retry delay, so no two are pending at
        // once.
        accept();
    });
}

void HttpFront::Impl::admit(tcp::socket socket) {
    beast::error_code ec;
    auto remote = socket.remote_endpoint(ec);
    // Without a remote address there is nothing to count against; the socket closes as it goes out
    // of scope and no counter changes.
    if (ec) return;
    std::string client = remote.address().to_string();
    std::list<std::weak_ptr<Session>>::iterator entry;
    {
        std::lock_guard lock(countMutex_);
        // A new address gets a zero entry here, and a refusal erases it again, so clients turned
        // away leave nothing in the map. With the default limit of 1,024 per client, the 1,025th
        // open connection is refused.
        int& mine = perClient_[client];
        if (counters_.Open >= limits_.MaxConnections || mine >= limits_.MaxConnectionsPerClient) {
            if (mine == 0) perClient_.erase(client);
            ++counters_.Refused;
            socket.close(ec);
            return;
        }
        ++mine;
        ++counters_.Open;
        ++counters_.Accepted;
        // Counted and listed in one locked step, with an empty pointer until the session exists.
        // stop() collects the sessions on the accept strand, where this runs too, so it cannot
        // come in between.
        entry = sessions_.insert(sessions_.end(), std::weak_ptr<Session>());
    }
    socket.set_option(tcp::no_delay(true), ec);
    auto session = std::make_shared<Session>(*this, std::move(socket), client);
    {
        std::lock_guard lock(countMutex_);
        *entry = session;
    }
    // The session's destructor erases by this entry, so it is set before any handler can hold the
    // session.
    session->setEntry(entry);
    session->start();
}

// Undoes the counting of admit() when a session is destroyed. A client's map entry goes with its
// last connection, so the map does not grow with every address ever seen.
void HttpFront::Impl::forget(const std::string& client, std::list<std::weak_ptr<Session>>::iterator entry) {
    std::lock_guard lock(countMutex_);
    sessions_.erase(entry);
    --counters_.Open;
    auto mine = perClient_.find(client);
    if (mine != perClient_.end() && --mine->second <= 0) perClient_.erase(mine);
}

void HttpFront::Impl::dispatch(const Route& route, HttpRequest request, Respond respond) {
    // The route is held by reference, which works because routes_ is fixed and outlives the
    // requests; request and callback are moved in, since a worker may run this after dispatch()
    // has returned.
    auto handle = [&route, request = std::move(request), respond = std::move(respond)]() mutable {
        try {
            // The callback is passed as a copy, so the catch below still has one to answer with.
            route.Handle(std::move(request), respond);
        } catch (const std::exception&) {
            respond(HttpErrorResponse(500, "internal_error", "The service failed while answering."));
        }
    };
    // Answered on the I/O thread itself: no hand-off to a worker and back, which under
    // load cost more than the answer. The other I/O threads serve the other connections
    // meanwhile.
    if (!pool_) return handle();
    asio::post(*pool_, std::move(handle));
}

void HttpFront::Impl::stop() {
    // Makes a second call return at once, as when the destructor follows Stop(), and covers a
    // front that was never started.
    if (!running_) return;
    running_ = false;
    // The acceptor and its retry timer belong to the accept strand, so they are closed there and
    // not on the caller's thread.
    asio::post(acceptStrand_, [this] {
        stopping_ = true;
        beast::error_code ignored;
        acceptor_.close(ignored);
        acceptRetry_.cancel();
        // Declared outside the lock's scope: dropping a last reference runs ~Session, whose
        // forget() takes the same non-recursive mutex.
        std::vector<std::shared_ptr<Session>> open;
        {
            std::lock_guard lock(countMutex_);
            for (auto& weak : sessions_) {
                if (auto session = weak.lock()) open.push_back(std::move(session));
            }
        }
        for (auto& session : open) asio::post(session->executor(), [session] { session->closeNow(); });
    });
    // Requests being answered finish first; their answers then meet closed connections.
    if (pool_) pool_->join();
    // With the guards gone, each run() returns once its remaining handlers are done, and the
    // threads can be joined.
    guard_.reset();
    ownGuards_.clear();
    for (auto& thread : ioThreads_) thread.join();
    ioThreads_.clear();
    pool_.reset();
}

HttpFront::HttpFront(HttpLimits limits, int workerThreads, int ioThreads, std::vector<Route> routes)
    : impl_(std::make_unique<Impl>(limits, workerThreads, ioThreads, std::move(routes))) {}

// The threads use impl_, so they have to be joined before it is destroyed.
HttpFront::~HttpFront() { Stop(); }

int HttpFront::Start(const std::string& host, int port) { return impl_->start(host, port); }

void HttpFront::Stop() {
    if (impl_) impl_->stop();
}

HttpFront::Counters HttpFront::Count() const { return impl_->count(); }

} // namespace leaderboard
