#pragma once
// The ads of the game scene: the Ads component with its ad units, the house ads network,
// and the overlay canvas the network draws on (a bottom banner strip and a full-screen
// interstitial panel with a close control). Added in one scene load, as a scene file would.
#include <memory>

#include "platform/ads/RemoteCatalogue.h"

class Ads;
class UIBannerOffset;
namespace ads {
class AdSurface;
class HouseAdNetwork;
}
namespace engine {
class Button;
class Canvas;
class GameObject;
class Scene;
class Settings;
}

namespace content {

// Editor values of the ads, in one place.
struct AdsValues {
    static constexpr const char* HouseBannerUnit = "house/banner";
    static constexpr const char* HouseInterstitialUnit = "house/interstitial";
    static constexpr float BannerHeight = 110.0f;  // canvas units at the reference height
    static constexpr int SortingOrderAboveGame = 100;
    static constexpr float ReferenceHeight = 1280.0f;  // without a game canvas to follow
    static constexpr float ReferenceWidth = 720.0f;
};

struct AdsObjects {
    Ads* ads = nullptr;
    std::shared_ptr<ads::HouseAdNetwork> network;
    ads::AdSurface* surface = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::GameObject* bannerStrip = nullptr;
    engine::GameObject* interstitialPanel = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Button* linkButton = nullptr;
};

// Adds the ads to `scene`. The overlay follows `gameCanvas`'s scale and draws above it
// (a null canvas: the reference height above). Ad units and the catalogue's address come
// from `settings`; empty units are the house ones.
AdsObjects AddAds(engine::Scene& scene, const engine::Canvas* gameCanvas, const engine::Settings& settings,
                  ads::RemoteCatalogue::Limits limits = {});

// Makes `element` one that moves up out of the banner's way while a banner is shown.
UIBannerOffset* AddBannerOffset(engine::GameObject& element, float offset = AdsValues::BannerHeight);

} // namespace content
