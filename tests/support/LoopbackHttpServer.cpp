/*
 * Binds in the calling thread, so the port is known and a failure can be thrown there, then
 * listens on a second thread that Stop ends and joins.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <stdexcept>

namespace testing_support {

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

void LoopbackHttpServer::Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("no loopback port for the test's HTTP server");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
}

void LoopbackHttpServer::Stop() {
    // Not started or already stopped; the destructor comes here after an explicit Stop too.
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
}

} // namespace testing_support
