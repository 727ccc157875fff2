#pragma once
// A loopback HTTP server that serves an ad catalogue: a good one, or one that goes wrong
// in a chosen way.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace adstest {

class CatalogueServer {
public:
    enum class Mode { Good, Slow, Garbage, Oversized, JavaScriptLink, Missing };

    explicit CatalogueServer(Mode mode);
    ~CatalogueServer();

    // The catalogue's address.
    std::string Url() const;
    int Requests() const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    int requests_ = 0;
};

// A loopback address where nothing listens.
std::string UnusedLoopbackUrl();

} // namespace adstest
