#pragma once
// An HTTP server on a free loopback port, listening on a thread of its own.
#include <httplib.h>

#include <thread>

namespace testing_support {

class LoopbackHttpServer {
public:
    LoopbackHttpServer() = default;
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Routes are added before Start.
    httplib::Server& Routes() { return server_; }
    // Returns once the server accepts: a stop before that would be lost and leave the thread listening.
    void Start();
    void Stop();
    int Port() const { return port_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace testing_support
