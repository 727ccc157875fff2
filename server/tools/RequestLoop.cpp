/*
 * Drives a set of HTTP connections from one thread, each going round the same cycle: open starts a
 * connect, Run sees it complete, send makes a request and flush writes it, receive gathers bytes,
 * and answer records the latency and calls send again. Errors go through fail, which replaces the
 * connection until the end time has passed. `open_` counts the connections not yet finished, and
 * Run returns when it reaches zero or the drain time is over. The epoll events carry a
 * connection's index, so the vector of connections must keep its size after construction.
 */
#include "server/tools/RequestLoop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace leaderboard {

namespace {

// Shared by every loop, so a broken run prints a few reasons rather than thousands.
std::atomic<int> printedFailures{0};

// Folds ASCII letters only, which is enough for HTTP header names; these may come in any case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

} // namespace

// State of one connection across reopenings. `finished` is final: it is set only after the end
// time, together with one decrement of `open_`.
struct RequestLoop::Connection {
    int fd = -1;
    bool connecting = false;
    // True from the making of a request until its whole answer has been read; it decides whether a
    // closed connection counts as an error.
    bool inFlight = false;
    // Mirrors whether epoll now watches for EPOLLOUT, so that watch can skip needless system
    // calls.
    bool writeWatched = false;
    bool finished = false;
    std::string out;
    std::size_t written = 0;
    std::string in;
    Clock::time_point sent;
    std::mt19937 random;
};

RequestLoop::RequestLoop(Settings settings, MakeRequest make)
    : settings_(settings), make_(std::move(make)) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) throw std::runtime_error(std::string("epoll_create1: ") + std::strerror(errno));
    connections_.resize(static_cast<std::size_t>(settings_.connections));
    for (std::size_t i = 0; i < connections_.size(); ++i) {
        // Each connection gets a repeatable seed of its own: firstSeed 3 and i 1 give 4 * 7919 + 1
        // = 31677.
        connections_[i].random.seed((settings_.firstSeed + static_cast<unsigned>(i)) * 7919u + 1u);
    }
    // Room for 262144 samples up front, so that regrowing the vector seldom disturbs the timing.
    latencies_.reserve(1 << 18);
}

RequestLoop::~RequestLoop() {
    // After a normal run the sockets are already closed; this catches those left when Run ended by
    // an exception.
    for (auto& c : connections_) {
        if (c.fd >= 0) ::close(c.fd);
    }
    ::close(epoll_);
}

void RequestLoop::Run() {
    for (auto& c : connections_) {
        // Counted before open, because a connect that fails at once after the end time already
        // takes the count down again.
        ++open_;
        open(c);
    }
    std::vector<epoll_event> events(connections_.size() + 1);
    const auto giveUp = settings_.end + settings_.drain;
    while (open_ > 0) {
        const auto now = Clock::now();
        if (now >= giveUp) {
            for (auto& c : connections_) {
                // The end time has passed by now, so fail finishes the connection and does not
                // open a new one.
                if (!c.finished) fail(c, "no answer before the run's end");
            }
            break;
        }
        // Wake at least every 100 ms, so a run whose answers stopped still ends.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - now).count();
        // The cast to milliseconds rounds down, so with 0.4 ms left `left` is 0; the added 1
        // avoids a zero timeout and a busy loop.
        const int timeout = static_cast<int>(std::min<long long>(left + 1, 100));
        const int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), timeout);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("epoll_wait: ") + std::strerror(errno));
        }
        for (int i = 0; i < n; ++i) {
            Connection& c = connections_[events[i].data.u32];
            if (c.finished || c.fd < 0) continue;
            const std::uint32_t what = events[i].events;
            if (c.connecting) {
                if (!(what & (EPOLLOUT | EPOLLERR | EPOLLHUP))) continue;
                // Writability only says that the connect is over; SO_ERROR tells whether it
                // succeeded.
                int error = 0;
                socklen_t size = sizeof error;
                ::getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &size);
                if (error != 0) {
                    fail(c, std::string("connect: ") + std::strerror(error));
                    continue;
                }
                c.connecting = false;
                send(c);
                continue;
            }
            // Errors and hang-ups go to receive as well, since recv then yields the reason or the
            // end of the stream.
            if (what & (EPOLLIN | EPOLLERR | EPOLLHUP)) receive(c);
            // receive may have finished or reopened the connection. On a reopened one this event
            // belongs to the old socket, hence the check of `connecting`.
            if (!c.finished && c.fd >= 0 && !c.connecting && (what & EPOLLOUT)) flush(c);
        }
    }
}

// Starts a connection from scratch but leaves `random` alone, so the sequence of requests goes on.
// `open_` is not touched either; a reopened connection is still the same one in the count.
void RequestLoop::open(Connection& c) {
    c.in.clear();
    c.out.clear();
    c.written = 0;
    c.inFlight = false;
    c.writeWatched = false;
    // Set here too, so that a failure before the first request reports the time since the connect
    // began.
    c.sent = Clock::now();
    c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c.fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    // Without TCP_NODELAY the kernel could hold back a small piece of a request until earlier data
    // is acknowledged, which would spoil the latencies.
    const int one = 1;
    ::setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(settings_.address);
    address.sin_port = htons(settings_.port);
    epoll_event event{};
    event.events = EPOLLIN | EPOLLOUT;
    event.data.u32 = static_cast<std::uint32_t>(&c - connections_.data());
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &event);
    c.writeWatched = true;
    c.connecting = true;
    if (::connect(c.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        fail(c, std::string("connect: ") + std::strerror(errno));
    }
    // Otherwise EPOLLOUT reports the connection made (or refused).
}

void RequestLoop::send(Connection& c) {
    const auto now = Clock::now();
    // The end time is checked before a new request only, so one already in flight is still
    // awaited.
    if (now >= settings_.end) {
        ::close(c.fd);
        c.fd = -1;
        c.finished = true;
        --open_;
        return;
    }
    // The clock starts before make_, so building and signing the request are part of the latency.
    c.sent = now;
    c.out = make_(c.random);
    c.written = 0;
    c.inFlight = true;
    flush(c);
}

void RequestLoop::flush(Connection& c) {
    while (c.written < c.out.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; the default
        // signal would end the process.
        const ssize_t n = ::send(c.fd, c.out.data() + c.written, c.out.size() - c.written, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The socket's buffer is full. `written` keeps the place, and Run calls flush again
            // once EPOLLOUT comes.
            if (errno == EAGAIN || errno == EWOULDBLOCK) return watch(c, true);
            return fail(c, std::string("send: ") + std::strerror(errno));
        }
        c.written += static_cast<std::size_t>(n);
    }
    // An idle socket is nearly always writable, so leaving EPOLLOUT on would make epoll_wait
    // return at once again and again.
    watch(c, false);
}

void RequestLoop::watch(Connection& c, bool wantWrite) {
    if (c.writeWatched == wantWrite) return;
    epoll_event event{};
    event.events = EPOLLIN | (wantWrite ? EPOLLOUT : 0u);
    event.data.u32 = static_cast<std::uint32_t>(&c - connections_.data());
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &event);
    c.writeWatched = wantWrite;
}

void RequestLoop::receive(Connection& c) {
    char buffer[16384];
    bool peerClosed = false;
    for (;;) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.in.append(buffer, static_cast<std::size_t>(n));
            // A short read most likely emptied the socket. If more comes, epoll reports it again
            // because it is level-triggered, so one recv call is saved per answer.
            if (static_cast<std::size_t>(n) < sizeof buffer) break;
            continue;
        }
        if (n == 0) {
            peerClosed = true;
            break;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        return fail(c, std::string("recv: ") + std::strerror(errno));
    }
    // Asked even after the peer has closed, since the bytes just read may hold a complete last
    // answer.
    const bool keep = answer(c);
    if (c.fd < 0 || c.finished || (keep && !peerClosed)) return;
    // The service closed the connection: a failure only if it still owed an answer.
    if (c.inFlight) return fail(c, "connection closed before the answer");
    ::close(c.fd);
    c.fd = -1;
    if (Clock::now() >= settings_.end) {
        c.finished = true;
        --open_;
        return;
    }
    open(c);
}

bool RequestLoop::answer(Connection& c) {
    if (!c.inFlight) return true;
    const std::size_t headEnd = c.in.find("\r\n\r\n");
    if (headEnd == std::string::npos) return true;
    const std::string_view head(c.in.data(), headEnd);
    int status = 0;
    // In "HTTP/1.1 200 OK" the three digits start at position 9, so 12 characters are needed.
    // Anything else leaves status 0, which counts as an error.
    if (head.size() >= 12 && head.substr(0, 5) == "HTTP/") {
        status = std::atoi(std::string(head.substr(9, 3)).c_str());
    }
    std::size_t length = 0;
    bool closing = false;
    // The search starts at the first line break, which skips the status line; each header then
    // begins two characters after its break.
    for (std::size_t at = head.find("\r\n"); at != std::string_view::npos;) {
        const std::size_t next = head.find("\r\n", at + 2);
        const std::string_view line = head.substr(at + 2, next == std::string_view::npos ? std::string_view::npos
                                                                                       : next - at - 2);
        if (startsWithNoCase(line, "content-length:")) {
            length = static_cast<std::size_t>(std::strtoull(std::string(line.substr(15)).c_str(), nullptr, 10));
        } else if (startsWithNoCase(line, "connection:") && line.find("close") != std::string_view::npos) {
            closing = true;
        }
        at = next;
    }
    // The 4 is the empty line's "\r\n\r\n": a head of 80 bytes and a body of 20 need 104. Until
    // then the input stays as it is and is parsed again when more arrives.
    if (c.in.size() < headEnd + 4 + length) return true;
    const auto done = Clock::now();
    c.inFlight = false;
    if (status != 200) {
        const std::string body = c.in.substr(headEnd + 4, std::min<std::size_t>(length, 200));
        ++errors_;
        if (printedFailures.fetch_add(1) < 5) {
            std::fprintf(stderr, "zs-leaderboard-load: %d %s after %.1f ms\n", status, body.c_str(),
                         std::chrono::duration<double, std::milli>(done - c.sent).count());
        }
    } else if (c.sent >= settings_.measureFrom) {
        // The moment of sending decides, so a request sent during warm-up is left out even if its
        // answer comes later.
        latencies_.push_back(std::chrono::duration<float, std::micro>(done - c.sent).count());
    }
    c.in.erase(0, headEnd + 4 + length);
    // No new request goes out on a connection the service is about to close; receive closes and
    // reopens it.
    if (closing) return false;
    send(c);
    return true;
}

// Counts and reports the error, then drops the socket. Before the end time it opens a new one, so
// the number of connections under load stays the same.
void RequestLoop::fail(Connection& c, const std::string& why) {
    ++errors_;
    if (printedFailures.fetch_add(1) < 5) {
        std::fprintf(stderr, "zs-leaderboard-load: %s after %.1f ms\n", why.c_str(),
                     std::chrono::duration<double, std::milli>(Clock::now() - c.sent).count());
    }
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
    if (c.finished) return;
    if (Clock::now() >= settings_.end) {
        c.finished = true;
        --open_;
        return;
    }
    open(c);
}

} // namespace leaderboard
