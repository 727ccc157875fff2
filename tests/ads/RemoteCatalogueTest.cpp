// Ads served from an operator's catalogue over HTTP, checked before a player sees them.
#include "tests/ads/AdsScene.h"
#include "tests/ads/CatalogueServer.h"

#include <future>

#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/scene/MainThreadQueue.h"
#include "platform/services/UrlOpener.h"

using adstest::AdsScene;
using adstest::CatalogueServer;
using Mode = adstest::CatalogueServer::Mode;

namespace {

// Checks that ads from an HTTP catalogue either load or fail with an exact message. Two of the
// tests call HouseAdNetwork directly through LoadFrom, which blocks until the load has answered;
// the other two build the whole ads scene and look at its log and widgets. A CatalogueServer in a
// chosen mode sits at the other end and must stay alive while the load runs. These limits cap the
// connection at 500 ms and the read at 300 ms, so the slow case fails quickly.
ads::RemoteCatalogue::Limits QuickLimits() {
    ads::RemoteCatalogue::Limits limits;
    limits.ConnectTimeout = std::chrono::milliseconds(500);
    limits.ReadTimeout = std::chrono::milliseconds(300);
    return limits;
}

// A load fills one field and leaves the other empty: the ad's response info on success, the
// error's message on failure. The table test compares both, so an ad that came together with an
// error would show.
struct LoadOutcome {
    std::string responseInfo;
    std::string error;
};

// One interstitial load straight from the network, answered on the network's own thread.
LoadOutcome LoadFrom(const std::string& catalogueUrl, const std::string& unit) {
    // Locals are destroyed in reverse order, so the network goes first, while the queue it was
    // given still exists.
    engine::MainThreadQueue queue;
    ads::HouseAdNetwork network(queue, {catalogueUrl, QuickLimits()});
    std::promise<LoadOutcome> answered;
    // A null ad or an absent error becomes an empty string. A promise takes one value only, so a
    // second answer to the same load would throw here.
    network.LoadInterstitial(unit, {}, [&](std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::AdError> error) {
        answered.set_value({ad ? ad->GetResponseInfo() : "", error ? error->GetMessage() : ""});
    });
    // The future may be taken after the load has begun: if the callback has already run, the value
    // waits in the promise's shared state.
    auto answer = answered.get_future();
    // A bound only against a hang; the time-outs themselves are the network's.
    if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return {"", "no answer at all"};
    return answer.get();
}

// One row of the table: the server's mode and the unit to ask for, then the two strings LoadFrom
// must give back, one of them empty.
struct Case {
    const char* name;
    Mode mode;
    std::string unit;
    std::string responseInfo;
    std::string error;
};

} // namespace

TEST(RemoteCatalogue, EachWayACatalogueCanAnswerEndsInAnAdOrInALoadFailureThatSaysWhy) {
    // The second row keeps the good mode and changes the unit; the others ask for acme/full, so
    // their different results come from the server's mode alone.
    const std::vector<Case> cases = {
        {"a good catalogue", Mode::Good, "acme/full",
         "ad catalogue, unit acme/full, creative 1 of 2: \"Spheres at the studio\"", ""},
        {"a good catalogue without the unit", Mode::Good, "acme/other", "",
         "the ad catalogue has no creatives for the ad unit acme/other"},
        {"a slow catalogue", Mode::Slow, "acme/full", "",
         "the ad catalogue could not be fetched: no complete answer arrived in time"},
        {"garbage", Mode::Garbage, "acme/full", "", "the ad catalogue is not a JSON object with \"units\""},
        {"an oversized catalogue", Mode::Oversized, "acme/full", "", "the ad catalogue is larger than 65536 bytes"},
        {"a javascript: link", Mode::JavaScriptLink, "acme/full", "",
         "creative 1 of the ad unit acme/full cannot be shown: its link is not an http or https address"},
        {"no catalogue at that address", Mode::Missing, "acme/full", "", "the ad catalogue answered HTTP 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each row starts its request count at zero, which makes the exact count
        // below possible.
        CatalogueServer server(c.mode);
        LoadOutcome outcome = LoadFrom(server.Url(), c.unit);
        EXPECT_EQ(outcome.responseInfo, c.responseInfo);
        EXPECT_EQ(outcome.error, c.error);
        // Exactly one request: a failed load is not tried again, and a good one does not fetch
        // twice.
        EXPECT_EQ(server.Requests(), 1);
    }
}

TEST(RemoteCatalogue, NoCatalogueOrNoServiceIsALoadFailureAndHouseUnitsNeverAskTheNetwork) {
    // The publisher named in the message is the part of the unit before the slash.
    EXPECT_EQ(LoadFrom("", "acme/full").error, "no ad catalogue is set for the publisher acme");
    EXPECT_EQ(LoadFrom(adstest::UnusedLoopbackUrl(), "acme/full").error,
              "the ad catalogue could not be fetched: no connection could be made");
    EXPECT_EQ(LoadFrom("ftp://127.0.0.1/ads.json", "acme/full").error,
              "the ad catalogue's address is not an http or https URL");
    EXPECT_EQ(LoadFrom("http://127.0.0.1/" + std::string(30000, 'a'), "acme/full").error,
              "the ad catalogue's address (adCatalogueUrl or ZORVEK_AD_CATALOGUE_URL) is 30017 characters long, more "
              "than the 2048 an address may have");
    // This server would answer properly, so the count of 0 below shows that a house unit is served
    // without asking it.
    CatalogueServer server(Mode::Good);
    EXPECT_EQ(LoadFrom(server.Url(), "house/interstitial").responseInfo,
              "house ads, unit house/interstitial, creative 1 of 6: \"Zorvek's Sphere\"");
    EXPECT_EQ(server.Requests(), 0);
}

TEST_F(AdsScene, AnOperatorsCatalogueFillsTheInterstitialAndTheBannerAndItsLinksOpen) {
    CatalogueServer server(Mode::Good);
    engine::Settings settings;
    // The address and the unit ids go into the settings before Build, which receives them along
    // with the short limits.
    settings.Set(engine::Settings::Key::AdCatalogueUrl, server.Url());
    settings.Set(engine::Settings::Key::InterstitialAdUnitId, "acme/full");
    settings.Set(engine::Settings::Key::BannerAdUnitId, "acme/strip");
    Build(settings, QuickLimits());
    Settle();
    // The list is compared whole, so a further line, such as one about the banner, would fail the
    // test.
    EXPECT_EQ(Said(), (std::vector<std::string>{
                          "Loading the interstitial ad.",
                          "Interstitial ad loaded with response : ad catalogue, unit acme/full, creative 1 of 2: "
                          "\"Spheres at the studio\""}));
    std::vector<std::string> opened;
    // The handler catches the addresses instead of letting a browser open them, and keeps them in
    // the order of the clicks.
    engine::UrlOpener::SetHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    Ads::I->ShowVideo();
    Ads::I->ShowBanner();
    Settle();
    EXPECT_EQ(objects.surface->InterstitialHeadline->text, "Spheres at the studio");
    EXPECT_EQ(objects.surface->InterstitialIcon->icon, engine::Icon::Play);
    EXPECT_TRUE(objects.linkButton->gameObject().activeInHierarchy());
    EXPECT_EQ(objects.surface->BannerHeadline->text, "Share your time");
    // The interstitial's link is clicked before the banner's, and the expected list below relies
    // on that order.
    objects.linkButton->Click();
    objects.surface->BannerButton->Click();
    // The handler refers to the local `opened` but is installed through a static call, so it must
    // be taken off before this test returns.
    engine::UrlOpener::SetHandler(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://studio.example/spheres", "https://studio.example/share"}));
}

TEST_F(AdsScene, ABadCatalogueIsLoggedAsALoadFailureAndNothingFromItReachesTheScreen) {
    CatalogueServer server(Mode::JavaScriptLink);
    engine::Settings settings;
    settings.Set(engine::Settings::Key::AdCatalogueUrl, server.Url());
    settings.Set(engine::Settings::Key::InterstitialAdUnitId, "acme/full");
    // Both placements use the unit with the bad link, so the same reason is expected twice in the
    // log.
    settings.Set(engine::Settings::Key::BannerAdUnitId, "acme/full");
    Build(settings, QuickLimits());
    Settle();
    Ads::I->ShowBanner();
    Settle();
    const std::string why = "creative 1 of the ad unit acme/full cannot be shown: its link is not an http or https address";
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"interstitial ad failed to load an ad with error : " + why,
                                                      "Banner view failed to load an ad with error : " + why}));
    EXPECT_FALSE(BannerOnScreen());
    // The flag must stay down as well, or elements would make room for a banner that never came.
    EXPECT_FALSE(UIBannerOffset::bannerShown);
}
