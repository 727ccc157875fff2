/*
 * Speaks HTTP over a blocking loopback socket, byte by byte as the test dictates, and picks
 * answers out of what comes back. Received bytes gather in pending_, from which ReadAnswer cuts
 * one whole answer at a time, leaving the rest for its next call. Readable and ClosedWithin look
 * only at the socket, so they do not see bytes already held there. An fd_ of -1 means closed, and
 * every method copes with it.
 */
#include "tests/leaderboard/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace leaderboard_test {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as waiting forever.
int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

} // namespace

RawConnection::RawConnection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    // A peer that stops reading must not hang the test.
    timeval timeout{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Close();
}

RawConnection::~RawConnection() { Close(); }

// Resetting fd_ makes a second call do nothing, which the destructor relies on after an explicit
// Close.
void RawConnection::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool RawConnection::Send(const std::string& data) {
    std::size_t done = 0;
    while (fd_ >= 0 && done < data.size()) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE
        // and end the test process.
        ssize_t n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // The five-second send timeout ends up here too. Bytes sent before the failure stay
        // counted in sent_.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
        sent_ += static_cast<std::size_t>(n);
    }
    return fd_ >= 0;
}

bool RawConnection::Readable(std::chrono::milliseconds wait) const {
    if (fd_ < 0) return true;
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(wait.count())) > 0;
}

RawAnswer RawConnection::ReadAnswer(std::chrono::milliseconds wait) {
    const auto deadline = Clock::now() + wait;
    RawAnswer answer;
    // Tries to cut one answer off the front of pending_, and changes nothing until it is whole.
    // Without a Content-Length header the body counts as empty.
    auto complete = [&]() -> bool {
        auto end = pending_.find("\r\n\r\n");
        if (end == std::string::npos) return false;
        std::string head = pending_.substr(0, end + 4);
        std::size_t length = 0;
        for (std::size_t at = 0; (at = head.find("\r\n", at)) != std::string::npos;) {
            at += 2;
            if (strncasecmp(head.c_str() + at, "content-length:", 15) == 0) {
                length = std::strtoul(head.c_str() + at + 15, nullptr, 10);
            }
        }
        // With end at 36 the head is 40 bytes, so a length of 5 needs 45 bytes in all; at 44 it
        // reads on.
        if (pending_.size() < end + 4 + length) return false;
        answer.head = head;
        answer.body = pending_.substr(end + 4, length);
        answer.status = std::atoi(head.c_str() + head.find(' ') + 1);
        pending_.erase(0, end + 4 + length);
        return true;
    };
    char buffer[65536];
    // Checks before reading, since an earlier call may have received this answer already. On a
    // timeout the answer keeps status 0.
    while (fd_ >= 0 && !complete()) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, remainingMs(deadline)) <= 0) break;
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            complete();
            break;
        }
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
    return answer;
}

bool RawConnection::ClosedWithin(std::chrono::milliseconds wait) {
    const auto deadline = Clock::now() + wait;
    char buffer[65536];
    while (fd_ >= 0) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, remainingMs(deadline)) <= 0) return false;
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        // An orderly end (0) and a reset (below 0) both count as closed.
        if (n <= 0) return true;
    }
    return true;
}

} // namespace leaderboard_test
