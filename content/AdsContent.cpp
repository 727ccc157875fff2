/*
 * Builds the ad layer of a scene: a canvas sorted relative to the game's, holding a banner strip
 * and a full-screen interstitial, and a separate object with the Ads component. The widgets are
 * handed to an AdSurface, which fills in their texts, while Ads receives the unit ids and a
 * HouseAdNetwork as its SDK. All of this happens inside a scene load, so that components are wired
 * before they wake. A helper gives a single element an offset for the banner under the same load
 * rule.
 */
#include "content/AdsContent.h"

#include <string>

#include "content/WidgetFactory.h"

#include "platform/ads/AdSurface.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Settings.h"
#include "ui/Ads.h"
#include "ui/UIBannerOffset.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace content {
namespace {

// Ad texts are set by the ad surface; several sit on a corner, hence the pivot.
engine::Text* label(engine::Scene& scene, const char* name, GameObject* parent, Vector2 anchor, Vector2 pivot,
                    Vector2 position, Vector2 size, int fontSize, Color color, bool bold, engine::TextAnchor align) {
    // The same anchor serves as both minimum and maximum, so the size is absolute and does not
    // stretch with the parent.
    auto* o = scene.CreateObject(name, parent);
    WidgetFactory::Place(o, anchor, anchor, pivot, position, size);
    auto* t = WidgetFactory::TextOn(o, fontSize, color, bold);
    t->alignment = align;
    return t;
}

// An empty id in the settings means none is configured, and the house unit takes its place.
std::string unitOr(const std::string& unit, const char* house) { return unit.empty() ? house : unit; }

// Banner and interstitial share these four: Paper lies behind the texts, Ink colours headlines and
// dark shapes, Accent the icons, edge and link, and Muted the body texts and "Ad" marks.
const Color Ink = Color::FromRgb(0x1C2230);
const Color Accent = Color::FromRgb(0xFFC94A);
const Color Paper = Color::FromRgb(0xF4F1EA);
const Color Muted = Color::FromRgb(0x5A6275);

} // namespace

// The game canvas may be null, in which case the reference size comes from AdsValues and the
// sorting order counts from 0. The limits go to the network unchanged.
AdsObjects AddAds(engine::Scene& scene, const engine::Canvas* gameCanvas, const engine::Settings& settings,
                  ads::RemoteCatalogue::Limits limits) {
    // Only the call that opened the load may close it. If the caller is already loading, ending it
    // here would wake the caller's half-built objects too early.
    const bool ownLoad = !scene.loading();
    if (ownLoad) scene.BeginLoad();
    AdsObjects a;
    WidgetFactory widgets(scene, nullptr);  // no click sound: an ad's taps belong to the ad

    auto* canvasObj = scene.CreateObject("Ads Canvas");
    a.canvas = canvasObj->AddComponent<engine::Canvas>();
    a.canvas->referenceHeight = gameCanvas ? gameCanvas->referenceHeight : AdsValues::ReferenceHeight;
    // The same width too, so the card and the strip stay whole on a phone narrower than 9:16.
    a.canvas->referenceWidth = gameCanvas ? gameCanvas->referenceWidth : AdsValues::ReferenceWidth;
    // Added to the game's own order, so the distance between the two canvases holds when the game
    // canvas is given another order.
    a.canvas->sortingOrder = (gameCanvas ? gameCanvas->sortingOrder : 0) + AdsValues::SortingOrderAboveGame;
    // Sits on the canvas object and not on the strip or the panel, so switching either of those
    // off leaves the surface itself active.
    a.surface = canvasObj->AddComponent<ads::AdSurface>();

    // The banner: a light strip across the bottom, icon at the left, the whole strip a button.
    a.bannerStrip = scene.CreateObject("Ad Banner", canvasObj);
    // The anchors span the parent's whole width, so a width of 0 means no extra beyond it; the
    // pivot at the bottom makes the strip grow upwards.
    WidgetFactory::Place(a.bannerStrip, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, AdsValues::BannerHeight});
    WidgetFactory::Fill(a.bannerStrip, Paper);
    a.surface->BannerButton = a.bannerStrip->AddComponent<engine::Button>();
    auto* edge = scene.CreateObject("Ad Banner Edge", a.bannerStrip);
    // Hangs from the strip's top edge, 4 units high and inside the strip, so it adds nothing to
    // the banner's height.
    WidgetFactory::Place(edge, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 4});
    // Takes no taps, so that one on the edge still reaches the strip's button.
    WidgetFactory::Fill(edge, Accent)->raycastTarget = false;
    auto* iconDisc =
        widgets.Picture("Ad Banner Icon Disc", a.bannerStrip, {0, 0.5f}, {62, -2}, {80, 80}, engine::Icon::Circle, Ink);
    a.surface->BannerIcon = widgets.Picture("Ad Banner Icon", &iconDisc->gameObject(), {0.5f, 0.5f}, {0, 0}, {48, 48},
                                            engine::Icon::Star, Accent);
    // The line of text takes two rows beside the icon and clear of the "Ad" mark: every
    // house creative's text fits them.
    a.surface->BannerHeadline = label(scene, "Ad Banner Headline", a.bannerStrip, {0, 0.5f}, {0, 0.5f}, {120, 33},
                                      {520, 36}, 28, Ink, true, engine::TextAnchor::MiddleLeft);
    // Measured from the strip's middle, the headline covers 15 to 51 and this text -49 to 13, so 2
    // units separate them. Making either taller, or moving it, soon makes them overlap.
    a.surface->BannerText = label(scene, "Ad Banner Text", a.bannerStrip, {0, 0.5f}, {0, 0.5f}, {120, -18},
                                  {520, 62}, 28, Muted, false, engine::TextAnchor::MiddleLeft);
    label(scene, "Ad Banner Mark", a.bannerStrip, {1, 1}, {1, 1}, {-10, -8}, {50, 32}, 28, Muted, true,
          engine::TextAnchor::UpperRight)
        ->text = "Ad";

    // Every text is at least 28 units, 14 pixels on the smallest phone the layout serves.

    // The interstitial: a dim backdrop that takes every tap, a card, and a close control.
    a.interstitialPanel = widgets.FullScreen("Ad Interstitial", canvasObj);
    WidgetFactory::Fill(a.interstitialPanel, Color(0.03f, 0.04f, 0.07f, 0.92f));
    auto* card = scene.CreateObject("Ad Interstitial Card", a.interstitialPanel);
    // Down from the card's top, the band takes 0 to 380, the headline 420 to 490, the text 500 to
    // 620 and the link 680 to 770. A change to one height has to fit the gaps to its neighbours.
    WidgetFactory::Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 820});
    WidgetFactory::Fill(card, Paper);
    auto* cardBand = scene.CreateObject("Ad Interstitial Band", card);
    WidgetFactory::Place(cardBand, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 380});
    WidgetFactory::Fill(cardBand, Ink)->raycastTarget = false;
    a.surface->InterstitialIcon =
        widgets.Picture("Ad Interstitial Icon", cardBand, {0.5f, 0.5f}, {0, 0}, {220, 220}, engine::Icon::Star, Accent);
    a.surface->InterstitialHeadline = label(scene, "Ad Interstitial Headline", card, {0.5f, 1}, {0.5f, 1},
                                            {0, -420}, {540, 70}, 42, Ink, true, engine::TextAnchor::MiddleCenter);
    a.surface->InterstitialText = label(scene, "Ad Interstitial Text", card, {0.5f, 1}, {0.5f, 1}, {0, -500},
                                        {540, 120}, 28, Muted, false, engine::TextAnchor::UpperCenter);
    auto* link = scene.CreateObject("Ad Interstitial Link", card);
    WidgetFactory::Place(link, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 50}, {360, 90});
    WidgetFactory::Fill(link, Accent);
    a.linkButton = link->AddComponent<engine::Button>();
    // The same button is kept twice: the surface works with it, and the returned struct lets the
    // caller reach it.
    a.surface->InterstitialLinkButton = a.linkButton;
    label(scene, "Ad Interstitial Link Label", link, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {340, 80}, 30, Ink, true,
          engine::TextAnchor::MiddleCenter)
        ->text = "Learn more";
    label(scene, "Ad Interstitial Mark", card, {0, 0}, {0, 0}, {20, 14}, {60, 36}, 28, Muted, true,
          engine::TextAnchor::LowerLeft)
        ->text = "Ad";
    // A child of the panel and not of the card, so it stays in the screen's corner whatever the
    // card's size. Its pivot is its centre: 96 wide and 70 in from the right, it keeps 22 units
    // clear of the edge.
    auto* close = scene.CreateObject("Ad Interstitial Close", a.interstitialPanel);
    WidgetFactory::Place(close, {1, 1}, {1, 1}, {0.5f, 0.5f}, {-70, -80}, {96, 96});
    auto* closeDisc = close->AddComponent<engine::Image>();
    closeDisc->icon = engine::Icon::Circle;
    closeDisc->color = Color(1, 1, 1, 0.18f);
    widgets.Picture("Ad Interstitial Close Icon", close, {0.5f, 0.5f}, {0, 0}, {44, 44}, engine::Icon::Close,
                    Color(1, 1, 1, 0.95f));
    // The button is on the 96-unit disc and not on the 44-unit icon, which gives the finger a
    // larger target than the cross it sees.
    a.closeButton = close->AddComponent<engine::Button>();
    a.surface->CloseButton = a.closeButton;

    a.surface->BannerStrip = a.bannerStrip;
    a.surface->InterstitialPanel = a.interstitialPanel;

    ads::HouseAdNetwork::Options options;
    options.CatalogueUrl = settings.AdCatalogueUrl();
    options.Limits = limits;
    // Shared between the returned struct and the Ads component, so the network lives until both
    // have let go of it.
    a.network = std::make_shared<ads::HouseAdNetwork>(scene.engine().MainThread(), options);

    auto* adsObj = scene.CreateObject("Ads");
    a.ads = adsObj->AddComponent<Ads>();
    // Ids and SDK are set after AddComponent, which is why the load must still be open here.
    a.ads->bannerID = unitOr(settings.BannerAdUnitId(), AdsValues::HouseBannerUnit);
    a.ads->interstitialID = unitOr(settings.InterstitialAdUnitId(), AdsValues::HouseInterstitialUnit);
    a.ads->Sdk = a.network;

    // Closes only a load opened above; otherwise the new components wait for the caller's EndLoad.
    if (ownLoad) scene.EndLoad();
    return a;
}

UIBannerOffset* AddBannerOffset(engine::GameObject& element, float offset) {
    // Its offset must be in place when it wakes, as it may take the shift at once.
    engine::Scene& scene = element.scene();
    // As in AddAds, a load already under way is left open, and the offset then takes effect when
    // the caller ends it.
    const bool ownLoad = !scene.loading();
    if (ownLoad) scene.BeginLoad();
    auto* o = element.AddComponent<UIBannerOffset>();
    o->Offset = offset;
    if (ownLoad) scene.EndLoad();
    return o;
}

} // namespace content
