#pragma once
// The one component that talks to the ads SDK: it starts the SDK, keeps one interstitial
// loaded and shows it on request, and creates, loads and destroys the bottom banner.
//
// The SDK calls its completions and handlers on its own thread. Each one is handed to the
// main thread first (MainThreadHandOff), so the loaded ad and the banner view are only ever
// read and written on the frame loop, between frames.
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdsSdk.h"
#include "platform/ads/MainThreadHandOff.h"
#include "platform/engine/scene/Component.h"

class Ads : public engine::Component {
public:
    inline static Ads* I = nullptr;

    // Editor values: the two ad units and the SDK that serves them.
    std::string bannerID;
    std::string interstitialID;
    std::shared_ptr<ads::AdsSdk> Sdk;

    void LoadInterstitialAd();
    void ShowInterstitialAd();
    void RegisterReloadHandler(std::shared_ptr<ads::InterstitialAd> ad);
    void CreateBannerView();
    void DestroyBannerView();
    void LoadBannerAd();
    void ShowBanner();
    void HideBanner();
    void ShowVideo();

    const std::shared_ptr<ads::InterstitialAd>& InterstitialAd() const { return _interstitialAd; }
    const std::shared_ptr<ads::BannerView>& BannerView() const { return _bannerView; }

    void Awake() override;
    void OnDestroy() override;

private:
    void interstitialLoaded(std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::AdError> error);

    std::shared_ptr<ads::InterstitialAd> _interstitialAd;
    std::shared_ptr<ads::BannerView> _bannerView;
    std::unique_ptr<ads::MainThreadHandOff> handOff;
};
