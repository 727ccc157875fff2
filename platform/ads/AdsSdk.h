#pragma once
// The ads SDK the game talks to, in the shape phone ad SDKs have: initialise, interstitials
// loaded for an ad unit and shown full screen, and a banner view at the bottom.
//
// Like a phone SDK, an implementation calls every completion and handler on a thread of its
// own, never on the frame loop. Game code hands what they carry to the main thread itself
// (see MainThreadHandOff). Operations are called on the main thread and never wait.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ads {

struct AdError {
    std::string Message;
    const std::string& GetMessage() const { return Message; }
};

// Targeting is not used; every request is the default one.
struct AdRequest {};

struct InitializationStatus {
    bool Ready = true;
};

enum class AdSize { Banner };  // the standard banner
enum class AdPosition { Bottom };

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    // Forgets the handlers; the ad can no longer be shown.
    virtual void Destroy() = 0;
    virtual std::string GetResponseInfo() const = 0;
    // Each runs once, on the SDK's thread.
    virtual void OnAdFullScreenContentClosed(std::function<void()> handler) = 0;
    virtual void OnAdFullScreenContentFailed(std::function<void(const AdError&)> handler) = 0;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    // The SDK shows the banner once the ad has loaded.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Destroy() = 0;
    // Run on the SDK's thread, once per load, after the banner is on screen / for a failure.
    virtual void OnBannerAdLoaded(std::function<void()> handler) = 0;
    virtual void OnBannerAdLoadFailed(std::function<void(const AdError&)> handler) = 0;
};

class AdsSdk {
public:
    using InitializationCompletion = std::function<void(const InitializationStatus&)>;
    // Either an ad or an error.
    using InterstitialCompletion =
        std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;

    virtual ~AdsSdk() = default;
    virtual void Initialize(InitializationCompletion completion) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  InterstitialCompletion completion) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    // Stops the SDK's thread: no completion or handler runs once this returns.
    virtual void Shutdown() = 0;
};

} // namespace ads
