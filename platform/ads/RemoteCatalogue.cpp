/*
 * Fetches an operator's catalogue and reads one ad unit's creatives out of it. The constructor
 * splits the URL into base_ and path_ or notes why it cannot; Fetch downloads the document within
 * the limits and hands the text to Read, which needs no network. No catalogue is kept between
 * calls, and failures come back as text in Result::Error. Fetch and Stop share stopped_ and
 * inFlight_ under the mutex, as they may run on different threads.
 */
#include "platform/ads/RemoteCatalogue.h"

#ifndef __EMSCRIPTEN__
#include <httplib.h>
#endif

#include <optional>

#include "platform/services/Json.h"
#include "platform/services/Settings.h"
#include "platform/services/WebAddress.h"

namespace ads {
namespace {

// { "units": { "<unit>": [ { creative } ] } } and a little room.
constexpr int MaxCatalogueDepth = 8;

std::optional<engine::WebAddress> catalogueAddress(const std::string& url) {
    std::optional<engine::WebAddress> address = engine::WebAddress::Parse(url);
    if (address && address->Scheme != "http" && address->Scheme != "https") address.reset();
    return address;
}

#ifndef __EMSCRIPTEN__
std::string describe(httplib::Error error) {
    switch (error) {
    case httplib::Error::Connection: return "no connection could be made";
    case httplib::Error::Read: return "no complete answer arrived in time";
    case httplib::Error::ConnectionTimeout: return "the connection timed out";
    case httplib::Error::Canceled: return "the answer was too large or the fetch was stopped";
    case httplib::Error::SSLConnection:
    case httplib::Error::SSLServerVerification: return "the secure connection failed";
    default: return httplib::to_string(error);
    }
}
#endif

} // namespace

bool RemoteCatalogue::IsUsableUrl(const std::string& url) { return catalogueAddress(url).has_value(); }

// Does not fail on a bad URL: it leaves base_ empty and keeps the reason in problem_, which Fetch
// then returns.
RemoteCatalogue::RemoteCatalogue(std::string url, Limits limits) : limits_(limits) {
    if (std::optional<engine::WebAddress> address = catalogueAddress(url)) {
        base_ = address->Origin();
        path_ = address->Path.empty() ? "/" : address->Path;
    } else if (url.size() > engine::WebAddress::MaxLength) {
        using Key = engine::Settings::Key;
        problem_ = std::string("the ad catalogue's address (") + engine::Settings::FileKey(Key::AdCatalogueUrl) + " or " +
                   engine::Settings::EnvironmentVariable(Key::AdCatalogueUrl) + ") is " + std::to_string(url.size()) +
                   " characters long, more than the " + std::to_string(engine::WebAddress::MaxLength) +
                   " an address may have";
    } else {
        problem_ = "the ad catalogue's address is not an http or https URL";
    }
}

RemoteCatalogue::~RemoteCatalogue() = default;

// All or nothing: if the second of three entries is bad, the first is thrown away too and the
// error names creative 2, counting from 1.
RemoteCatalogue::Result RemoteCatalogue::Read(const std::string& body, const std::string& adUnitId, std::size_t maxBytes) {
    Result result;
    engine::Json document;
    // The parser's result is not looked at here; a text that yields no object is caught by the
    // test below.
    engine::ParseJson(body, document, nullptr, {maxBytes, MaxCatalogueDepth});
    if (!document.is_object() || !document.contains("units") || !document["units"].is_object()) {
        result.Error = "the ad catalogue is not a JSON object with \"units\"";
        return result;
    }
    const engine::Json& units = document["units"];
    auto unit = units.find(adUnitId);
    if (unit == units.end() || !unit->is_array() || unit->empty()) {
        result.Error = "the ad catalogue has no creatives for the ad unit " + adUnitId;
        return result;
    }
    std::size_t index = 0;
    for (const engine::Json& entry : *unit) {
        ++index;
        std::string problem;
        auto creative = Creative::FromJson(entry, problem);
        if (!creative) {
            result.Creatives.clear();
            result.Error = "creative " + std::to_string(index) + " of the ad unit " + adUnitId +
                           " cannot be shown: " + problem;
            return result;
        }
        result.Creatives.push_back(std::move(*creative));
    }
    return result;
}

// stopped_ stays set, so a Fetch that gets the lock later is refused before it connects. One that
// has already stored its client has stop called on it through inFlight_.
void RemoteCatalogue::Stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
#ifndef __EMSCRIPTEN__
    if (inFlight_) inFlight_->stop();
#endif
}

RemoteCatalogue::Result RemoteCatalogue::Fetch(const std::string& adUnitId) {
    Result result;
    if (base_.empty()) {
        result.Error = problem_;
        return result;
    }
#ifdef __EMSCRIPTEN__
    // A blocking fetch has no thread to wait on in the browser; the built-in ads play.
    (void)adUnitId;
    result.Error = "the browser build does not fetch an ad catalogue";
    return result;
#else
    auto client = std::make_shared<httplib::Client>(base_);
    if (!client->is_valid()) {
        result.Error = "the ad catalogue's address cannot be used";
        return result;
    }
    client->set_connection_timeout(limits_.ConnectTimeout);
    client->set_read_timeout(limits_.ReadTimeout);
    client->set_write_timeout(limits_.ReadTimeout);
    // A redirect is not followed, so a 301 ends in the status check below as an error.
    client->set_follow_location(false);
    {
        std::lock_guard lock(mutex_);
        if (stopped_) {
            result.Error = "the ads network is shutting down";
            return result;
        }
        // Stored under the same lock as the stopped_ test, so that Stop cannot slip in between the
        // two and miss the client.
        inFlight_ = client;
    }
    std::string body;
    bool oversized = false;
    auto answer = client->Get(path_, [&](const char* data, std::size_t length) {
        // Tested before appending, so body does not grow past the limit: with the default 65536
        // bytes and 65000 held, a piece of 1000 would make 66000 and is refused, while one of 536
        // still fits.
        if (body.size() + length > limits_.MaxBytes) {
            oversized = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    {
        std::lock_guard lock(mutex_);
        inFlight_.reset();
    }
    // Comes before the test of answer, because refusing a piece also makes the request fail, and
    // that error would hide the real reason.
    if (oversized) {
        result.Error = "the ad catalogue is larger than " + std::to_string(limits_.MaxBytes) + " bytes";
        return result;
    }
    if (!answer) {
        result.Error = "the ad catalogue could not be fetched: " + describe(answer.error());
        return result;
    }
    if (answer->status != 200) {
        result.Error = "the ad catalogue answered HTTP " + std::to_string(answer->status);
        return result;
    }
    return Read(body, adUnitId, limits_.MaxBytes);
#endif
}

} // namespace ads
