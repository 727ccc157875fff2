/*
 * Serves one fixed answer, picked by mode when the server is made, to requests for
 * /ads/catalogue.json on the loopback address. Each request is counted before it is answered. The
 * count and the release flag share one mutex, and the destructor uses the flag to free a held
 * request before stopping.
 */
#include "tests/ads/CatalogueServer.h"

#include <httplib.h>

#include <chrono>

#include "tests/support/RedisServer.h"

namespace adstest {
namespace {

const char* GoodCatalogue = R"json({"units": {
  "acme/full": [
    {"headline": "Spheres at the studio", "text": "Meet the people who cut the sphere.", "icon": "Play",
     "link": "https://studio.example/spheres"},
    {"headline": "Sound on", "text": "The soundtrack, free to stream.", "icon": "Music",
     "link": "http://studio.example/music"}
  ],
  "acme/strip": [
    {"headline": "Share your time", "icon": "Share", "link": "https://studio.example/share"}
  ]
}})json";

const char* JavaScriptCatalogue = R"json({"units": {
  "acme/full": [
    {"headline": "Tap me", "text": "Harmless.", "icon": "Star", "link": "javascript:alert(1)"}
  ]
}})json";

} // namespace

CatalogueServer::CatalogueServer(Mode mode) {
    http_.Routes().Get("/ads/catalogue.json", [this, mode](const httplib::Request&, httplib::Response& res) {
        {
            // Unlocked again before the switch, because the Slow case locks the same mutex.
            std::lock_guard lock(mutex_);
            ++requests_;
        }
        switch (mode) {
        case Mode::Good: res.set_content(GoodCatalogue, "application/json"); break;
        case Mode::JavaScriptLink: res.set_content(JavaScriptCatalogue, "application/json"); break;
        case Mode::Garbage: res.set_content("<html>not a catalogue</html>", "text/html"); break;
        case Mode::Oversized: {
            // Well-formed JSON with 204800 bytes of padding, so it is the size that stands out.
            std::string big = R"({"units": {"acme/full": [], "padding": ")" + std::string(200 * 1024, 'x') + "\"}}";
            res.set_content(big, "application/json");
            break;
        }
        case Mode::Slow: {
            // Holds the answer until the server stops; the client gives up first.
            std::unique_lock lock(mutex_);
            // Waiting gives the mutex up, so the destructor can set the flag; the predicate also
            // covers a flag set before the wait began.
            released_.wait_for(lock, std::chrono::seconds(20), [this] { return release_; });
            res.set_content(GoodCatalogue, "application/json");
            break;
        }
        case Mode::Missing: res.status = 404; break;
        }
    });
    http_.Start();
}

CatalogueServer::~CatalogueServer() {
    {
        std::lock_guard lock(mutex_);
        release_ = true;
    }
    // Comes before Stop so that a held Slow handler can finish at once instead of after up to 20
    // seconds.
    released_.notify_all();
    http_.Stop();
}

std::string CatalogueServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(http_.Port()) + "/ads/catalogue.json";
}

int CatalogueServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Same path as Url, but no server is started for it here.
std::string UnusedLoopbackUrl() {
    return "http://127.0.0.1:" + std::to_string(testing_support::FreeLoopbackPort()) + "/ads/catalogue.json";
}

} // namespace adstest
