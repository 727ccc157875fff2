/*
 * Runs the life of the interstitial and of the banner. Once the SDK is initialized the first
 * interstitial is loaded, and each ad that arrives gets handlers that load the next one when it
 * closes or fails to open. A failed load is only logged, so the cycle rests until
 * LoadInterstitialAd is called again. The banner is made on demand and destroyed when hidden, and
 * UIBannerOffset is told of both changes.
 */
#include "ui/Ads.h"

#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/services/Log.h"
#include "ui/UIBannerOffset.h"

using engine::Log;

void Ads::Awake() {
    I = this;
    handOff = std::make_unique<ads::MainThreadHandOff>(gameObject().scene().engine().MainThread());
    // Without an SDK the component stays idle: the load and banner calls return early.
    if (!Sdk) return;
    Sdk->Initialize(handOff->Wrap<const ads::InitializationStatus&>(
        [this](const ads::InitializationStatus&) { LoadInterstitialAd(); }));
}

void Ads::OnDestroy() {
    // Nothing the SDK says after this reaches the component.
    handOff.reset();
    if (Sdk) Sdk->Shutdown();
    if (I == this) I = nullptr;
}

void Ads::LoadInterstitialAd() {
    // The old ad goes before the request, so until the new one arrives ShowInterstitialAd has
    // nothing to show and only logs.
    if (_interstitialAd) {
        _interstitialAd->Destroy();
        _interstitialAd.reset();
    }
    Log::Info("Loading the interstitial ad.");
    if (!Sdk || !handOff) return;
    Sdk->LoadInterstitial(interstitialID, ads::AdRequest{},
                          handOff->Wrap<std::shared_ptr<ads::InterstitialAd>, std::optional<ads::AdError>>(
                              [this](std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::AdError> error) {
                                  interstitialLoaded(std::move(ad), std::move(error));
                              }));
}

void Ads::interstitialLoaded(std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::AdError> error) {
    // A missing ad without an error counts as a failure too, logged with an empty message.
    if (error || !ad) {
        Log::Error("interstitial ad failed to load an ad with error : " + (error ? error->GetMessage() : std::string()));
        return;
    }
    Log::Info("Interstitial ad loaded with response : " + ad->GetResponseInfo());
    // Two loads in flight: the earlier ad is replaced, so it goes first.
    if (_interstitialAd && _interstitialAd != ad) _interstitialAd->Destroy();
    // If the same ad is delivered again, the comparison above keeps it from being destroyed just
    // before it is stored.
    _interstitialAd = ad;
    RegisterReloadHandler(ad);
}

void Ads::RegisterReloadHandler(std::shared_ptr<ads::InterstitialAd> ad) {
    if (!ad || !handOff) return;
    // The handlers capture only this, not the ad, so they do not keep it alive.
    ad->OnAdFullScreenContentClosed(handOff->Wrap<>([this] {
        Log::Info("Interstitial Ad full screen content closed.");
        LoadInterstitialAd();
    }));
    ad->OnAdFullScreenContentFailed(handOff->Wrap<const ads::AdError&>([this](const ads::AdError& error) {
        Log::Error("Interstitial ad failed to open full screen content with error : " + error.GetMessage());
        LoadInterstitialAd();
    }));
}

void Ads::ShowInterstitialAd() {
    if (_interstitialAd && _interstitialAd->CanShowAd()) {
        Log::Info("Showing interstitial ad.");
        _interstitialAd->Show();
    } else {
        Log::Error("Interstitial ad is not ready yet.");
    }
}

void Ads::CreateBannerView() {
    Log::Info("Creating banner view");
    if (_bannerView) DestroyBannerView();
    if (!Sdk || !handOff) return;
    auto view = Sdk->CreateBannerView(bannerID, ads::AdSize::Banner, ads::AdPosition::Bottom);
    _bannerView = view;
    if (!view) return;
    // Held weakly, since a handler that owned its own view could keep it alive for good.
    std::weak_ptr<ads::BannerView> loadedView = view;
    // The banner is on screen once its ad has loaded: that is when the elements in its way move.
    view->OnBannerAdLoaded(handOff->Wrap<>([this, loadedView] {
        // A late event from a replaced or destroyed banner is ignored. The null check is needed
        // because an expired pointer locks to null, which would equal an empty _bannerView.
        if (_bannerView && _bannerView == loadedView.lock()) UIBannerOffset::OnBannerShown();
    }));
    view->OnBannerAdLoadFailed(handOff->Wrap<const ads::AdError&>([](const ads::AdError& error) {
        Log::Error("Banner view failed to load an ad with error : " + error.GetMessage());
    }));
}

void Ads::DestroyBannerView() {
    if (!_bannerView) return;
    Log::Info("Destroying banner view.");
    _bannerView->Destroy();
    _bannerView.reset();
}

void Ads::LoadBannerAd() {
    // An existing view is reused and just loads again; a new one has its handlers before LoadAd.
    if (!_bannerView) CreateBannerView();
    ads::AdRequest request;
    Log::Info("Loading banner ad.");
    if (_bannerView) _bannerView->LoadAd(request);
}

void Ads::ShowBanner() { LoadBannerAd(); }

void Ads::HideBanner() {
    UIBannerOffset::OnBannerHidden();
    DestroyBannerView();
}

void Ads::ShowVideo() { ShowInterstitialAd(); }
