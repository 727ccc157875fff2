/*
 * Shows ad creatives on the scene's widgets and reports when the full-screen one is closed.
 * Awake() publishes the surface, wires the buttons and hides both panels. Showing stores the
 * creative, fills the widgets and activates the panel; an interstitial also marks the engine as
 * covered until it is closed or the surface is destroyed. Each widget reference may be null, and
 * its step is then skipped.
 */
#include "platform/ads/AdSurface.h"

#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/UrlOpener.h"

namespace ads {

void AdSurface::Awake() {
    current_ = this;
    if (BannerButton) {
        BannerButton->onClick.AddListener([this] {
            // The link is read at the time of the click, so one listener serves every banner shown
            // later. A creative without a link makes the click do nothing.
            if (!banner_.Link.empty()) engine::UrlOpener::OpenURL(banner_.Link);
        }, this);
    }
    if (InterstitialLinkButton) {
        InterstitialLinkButton->onClick.AddListener([this] {
            if (!interstitial_.Link.empty()) engine::UrlOpener::OpenURL(interstitial_.Link);
        }, this);
    }
    if (CloseButton) CloseButton->onClick.AddListener([this] { CloseInterstitial(); }, this);
    if (BannerStrip) BannerStrip->SetActive(false);
    if (InterstitialPanel) InterstitialPanel->SetActive(false);
}

void AdSurface::OnDestroy() {
    // Another surface may have registered since; its registration must survive this one's end.
    if (current_ == this) current_ = nullptr;
    // Without this, a surface destroyed under an open interstitial would leave the engine covered.
    if (covering_ && engine::Engine::HasCurrent()) engine::Engine::Current().SetCovered(false);
    covering_ = false;
}

// A phone's interstitial is another app's screen over the game, which takes the game's
// focus: the clock stops and no finger reaches the sphere underneath.
void AdSurface::cover(bool on) {
    covering_ = on;
    if (engine::Engine::HasCurrent()) engine::Engine::Current().SetCovered(on);
}

void AdSurface::fill(engine::Text* headline, engine::Text* text, engine::Image* icon, const Creative& c) {
    if (headline) headline->text = c.Headline;
    if (text) text->text = c.Text;
    if (icon) icon->icon = c.Icon;
}

void AdSurface::ShowBanner(const Creative& creative) {
    banner_ = creative;
    fill(BannerHeadline, BannerText, BannerIcon, creative);
    if (BannerStrip) BannerStrip->SetActive(true);
}

void AdSurface::HideBanner() {
    if (BannerStrip) BannerStrip->SetActive(false);
}

bool AdSurface::BannerShown() const { return BannerStrip && BannerStrip->activeSelf(); }

void AdSurface::ShowInterstitial(const Creative& creative, std::function<void()> closed) {
    interstitial_ = creative;
    closed_ = std::move(closed);
    fill(InterstitialHeadline, InterstitialText, InterstitialIcon, creative);
    // With no link to open, the link button is hidden.
    if (InterstitialLinkButton) InterstitialLinkButton->gameObject().SetActive(!creative.Link.empty());
    if (InterstitialPanel) InterstitialPanel->SetActive(true);
    cover(true);
}

bool AdSurface::InterstitialShown() const { return InterstitialPanel && InterstitialPanel->activeSelf(); }

void AdSurface::CloseInterstitial() {
    if (InterstitialPanel) InterstitialPanel->SetActive(false);
    if (covering_) cover(false);
    // The callback is taken out of the member before it runs, so it can call ShowInterstitial()
    // and store a new callback without this call clearing it. A second close finds none and runs
    // nothing.
    auto closed = std::move(closed_);
    closed_ = nullptr;
    if (closed) closed();
}

} // namespace ads
