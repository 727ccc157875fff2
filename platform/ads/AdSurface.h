#pragma once
// Where the ads network draws: a banner strip along the bottom of the screen and a
// full-screen interstitial panel with a close control, both plain widgets on an overlay
// canvas. The scene builder sets the references; the network finds the surface through
// Current(). Main thread only.
#include <functional>

#include "platform/ads/Creative.h"
#include "platform/engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}

namespace ads {

class AdSurface : public engine::Component {
public:
    // Editor values.
    engine::GameObject* BannerStrip = nullptr;
    engine::Text* BannerHeadline = nullptr;
    engine::Text* BannerText = nullptr;
    engine::Image* BannerIcon = nullptr;
    engine::Button* BannerButton = nullptr;  // the whole strip: opens the link
    engine::GameObject* InterstitialPanel = nullptr;
    engine::Text* InterstitialHeadline = nullptr;
    engine::Text* InterstitialText = nullptr;
    engine::Image* InterstitialIcon = nullptr;
    engine::Button* InterstitialLinkButton = nullptr;
    engine::Button* CloseButton = nullptr;

    static AdSurface* Current() { return current_; }

    void ShowBanner(const Creative& creative);
    void HideBanner();
    bool BannerShown() const;
    const Creative& BannerCreative() const { return banner_; }

    // `closed` runs once, when the player closes the panel.
    void ShowInterstitial(const Creative& creative, std::function<void()> closed);
    bool InterstitialShown() const;
    const Creative& InterstitialCreative() const { return interstitial_; }
    // What the close control does.
    void CloseInterstitial();

    void Awake() override;
    void OnDestroy() override;

private:
    static void fill(engine::Text* headline, engine::Text* text, engine::Image* icon, const Creative& c);
    void cover(bool on);

    inline static AdSurface* current_ = nullptr;
    Creative banner_;
    Creative interstitial_;
    std::function<void()> closed_;
    bool covering_ = false;
};

} // namespace ads
