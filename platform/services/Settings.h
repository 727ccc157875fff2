#pragma once
// The few values an operator sets rather than the player: ad units, the store's rating
// link, the leaderboard service and its keys, the analytics collector and the links of
// the URL buttons. Kept in settings.json in the data folder; the environment overrides.
//
// settings.json (every key optional):
//   {
//     "interstitialAdUnitId": "pub/slot",
//     "bannerAdUnitId": "pub/slot",
//     "adCatalogueUrl": "https://.../catalogue.json",
//     "storeRatingLink": "https://...",
//     "leaderboardUrl": "http://127.0.0.1:8080",
//     "leaderboardApiKey": "<64 hex>",
//     "leaderboardSecretKey": "<64 hex>",
//     "analyticsCollectorUrl": "http://127.0.0.1:8090/events",
//     "urlButtons": { "privacy": "https://...", "mail": "mailto:..." }
//   }
//
// Environment overrides (a non-empty variable wins over the file; empty ones are ignored):
//   ZORVEK_INTERSTITIAL_AD_UNIT_ID   interstitialAdUnitId
//   ZORVEK_BANNER_AD_UNIT_ID         bannerAdUnitId
//   ZORVEK_AD_CATALOGUE_URL          adCatalogueUrl
//   ZORVEK_STORE_RATING_LINK         storeRatingLink
//   ZORVEK_LEADERBOARD_URL           leaderboardUrl
//   ZORVEK_LEADERBOARD_API_KEY       leaderboardApiKey
//   ZORVEK_LEADERBOARD_SECRET_KEY    leaderboardSecretKey
//   ZORVEK_ANALYTICS_URL             analyticsCollectorUrl
//   ZORVEK_URL_BUTTON_<NAME>         urlButtons[<name>] (NAME upper-cased; matches the
//                                    button of that name in any case, or adds it lower-cased)
//
// Overrides are never written back to the file: Save() writes what the file held plus the
// values set through the setters. The API key and the secret key never reach the log.
#include "platform/services/Json.h"

#include <map>
#include <string>

namespace engine {

class Settings {
public:
    enum class Key {
        InterstitialAdUnitId,
        BannerAdUnitId,
        StoreRatingLink,
        LeaderboardUrl,
        LeaderboardApiKey,
        LeaderboardSecretKey,
        AnalyticsCollectorUrl,
        AdCatalogueUrl,
    };

    // Empty settings, no file.
    Settings() = default;

    // Reads the file (a missing file is simply empty) and applies the environment.
    // A file that cannot be parsed is logged and treated as empty; it is moved aside
    // before the first Save() replaces it.
    static Settings Load(const std::string& path);

    // The value in force: environment override, else file, else empty.
    std::string Get(Key key) const;
    std::string InterstitialAdUnitId() const { return Get(Key::InterstitialAdUnitId); }
    std::string BannerAdUnitId() const { return Get(Key::BannerAdUnitId); }
    std::string StoreRatingLink() const { return Get(Key::StoreRatingLink); }
    std::string LeaderboardUrl() const { return Get(Key::LeaderboardUrl); }
    std::string LeaderboardApiKey() const { return Get(Key::LeaderboardApiKey); }
    std::string LeaderboardSecretKey() const { return Get(Key::LeaderboardSecretKey); }
    std::string AnalyticsCollectorUrl() const { return Get(Key::AnalyticsCollectorUrl); }
    std::string AdCatalogueUrl() const { return Get(Key::AdCatalogueUrl); }

    // Links of the URL buttons by name, overrides applied.
    std::map<std::string, std::string> UrlButtonLinks() const;
    // Empty when no link has that name.
    std::string UrlButtonLink(const std::string& name) const;

    // Whether the value in force comes from the environment.
    bool IsOverridden(Key key) const;

    // Changes the file's value (an override, if any, stays in force until the next run).
    void Set(Key key, const std::string& value);
    void SetUrlButtonLink(const std::string& name, const std::string& link);

    // Writes the file's values atomically (a temporary file renamed over it), mode 0600.
    // False (and logged) when it could not; the old file is then untouched.
    bool Save();
    const std::string& Path() const { return path_; }

    // One line for the log; the two leaderboard keys appear only as "set" or "not set".
    std::string DescribeForLog() const;

    // The settings the game's components read. Not owned; empty settings until installed.
    static void SetCurrent(Settings* settings);
    static Settings& Current();

    static const char* FileKey(Key key);
    static const char* EnvironmentVariable(Key key);
    static constexpr const char* UrlButtonsFileKey = "urlButtons";
    static constexpr const char* UrlButtonEnvironmentPrefix = "ZORVEK_URL_BUTTON_";

private:
    std::string path_;
    // The file's object as read, unknown members and their order kept for Save().
    Json file_ = Json::object();
    std::map<Key, std::string> overrides_;
    std::map<std::string, std::string> urlButtonOverrides_;  // upper-cased name -> link
    bool fileWasBroken_ = false;
};

} // namespace engine
