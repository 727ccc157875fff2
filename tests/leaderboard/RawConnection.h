#pragma once
// A plain TCP connection to a loopback port for tests that misbehave on purpose: partial
// headers, floods, conflicting length headers. Every wait is bounded.
#include <chrono>
#include <cstddef>
#include <string>

namespace leaderboard_test {

struct RawAnswer {
    int status = 0;  // 0: no complete status line arrived
    std::string head;
    std::string body;
};

class RawConnection {
public:
    // Connects to 127.0.0.1:port; Connected() tells whether that worked.
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return fd_ >= 0; }
    // False once the peer has closed or reset the connection.
    bool Send(const std::string& data);
    // True when something (data or the end) can be read now, waiting up to `wait`.
    bool Readable(std::chrono::milliseconds wait) const;
    // Reads one answer with a Content-Length body; waits at most `wait` in all.
    RawAnswer ReadAnswer(std::chrono::milliseconds wait = std::chrono::seconds(10));
    // True when the peer closes (or resets) the connection within `wait`; data that
    // arrives first is read and dropped.
    bool ClosedWithin(std::chrono::milliseconds wait);
    void Close();

    std::size_t Sent() const { return sent_; }

private:
    int fd_ = -1;
    std::size_t sent_ = 0;
    std::string pending_;  // read but not yet part of an answer
};

} // namespace leaderboard_test
