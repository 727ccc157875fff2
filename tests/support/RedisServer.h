#pragma once
// Debian's redis-server for one test: started on a free loopback port with a throwaway
// folder and no persistence, stopped (and its folder removed) when this goes.
#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"

namespace testing_support {

class RedisServer {
public:
    // Throws std::runtime_error when redis-server cannot be started. `extraArguments` are
    // further redis-server options; "{dir}" in them stands for the server's folder and
    // "{free-port}" for another free loopback port.
    explicit RedisServer(std::vector<std::string> extraArguments = {});
    ~RedisServer();
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    int Port() const { return port_; }
    // Stops the server and starts a new, empty one on the same port.
    void Restart();
    pid_t Pid() const { return pid_; }  // -1 once stopped or killed
    // Ends the server with SIGKILL, as a crash would, and reaps it.
    void Kill();
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

    static constexpr const char* Executable = "/usr/bin/redis-server";

private:
    bool start(int port, std::string& output);
    void stop();

    std::vector<std::string> extra_;
    TempDirectory dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// A loopback port that was free a moment ago.
int FreeLoopbackPort();

} // namespace testing_support
