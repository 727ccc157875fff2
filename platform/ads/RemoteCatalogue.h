#pragma once
// The ad catalogue an operator serves over HTTP(S): one JSON document,
//   { "units": { "<publisher>/<slot>": [ { "headline": "...", "text": "...",
//                                          "icon": "Star", "link": "https://..." }, ... ] } }
// Fetched on the ads network's own thread, never on the frame loop. Everything in it is
// checked before a player sees it: its size, its shape, each creative's texts, its icon
// and its link (http and https only).
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ads/Creative.h"

namespace httplib {
class Client;
}

namespace ads {

class RemoteCatalogue {
public:
    static constexpr std::size_t DefaultMaxBytes = 64 * 1024;
    struct Limits {
        std::chrono::milliseconds ConnectTimeout{3000};
        std::chrono::milliseconds ReadTimeout{5000};
        std::size_t MaxBytes = DefaultMaxBytes;
    };
    struct Result {
        std::vector<Creative> Creatives;  // empty when Error is set
        std::string Error;
    };

    RemoteCatalogue(std::string url, Limits limits);
    ~RemoteCatalogue();
    RemoteCatalogue(const RemoteCatalogue&) = delete;
    RemoteCatalogue& operator=(const RemoteCatalogue&) = delete;

    // Blocks for at most the time-outs; call it off the main thread.
    Result Fetch(const std::string& adUnitId);
    // The creatives of one unit from a catalogue's text (what Fetch does with the answer).
    static Result Read(const std::string& body, const std::string& adUnitId, std::size_t maxBytes = DefaultMaxBytes);
    // Breaks off a fetch under way, from any thread.
    void Stop();

    // http:// or https://, a host, an optional port and path, no spaces.
    static bool IsUsableUrl(const std::string& url);

private:
    std::string base_;
    std::string path_;
    std::string problem_;  // why there is no base_
    Limits limits_;
    std::mutex mutex_;
    std::shared_ptr<httplib::Client> inFlight_;
    bool stopped_ = false;
};

} // namespace ads
