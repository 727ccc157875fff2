#pragma once
// A loopback HTTP server that serves an ad catalogue: a good one, or one that goes wrong
// in a chosen way.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "tests/support/LoopbackHttpServer.h"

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
    testing_support::LoopbackHttpServer http_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    int requests_ = 0;
};

// A loopback address where nothing listens.
std::string UnusedLoopbackUrl();

} // namespace adstest
