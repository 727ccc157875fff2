/*
 * Builds the rate window first, then the permanent button, and last the UIRateWindow component,
 * which needs both. The window is hidden as soon as its own parts are wired, and the component's
 * object becomes active only once it holds its references. Closing goes through one shared
 * callback, whichever button starts it.
 */
#include "content/RateWindowPanel.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "ui/UIBackButton.h"
#include "ui/UIRateButton.h"
#include "ui/UIRateWindow.h"
#include "ui/UISettings.h"

using engine::GameObject;

namespace content {

namespace {
constexpr float CardWidth = 640.0f;
constexpr float CardHeight = 720.0f;
}

RateWindowPanel BuildRateWindowPanel(engine::Scene& scene, engine::Canvas& canvas, GameObject* buttonParent) {
    using namespace widgets;
    RateWindowPanel p;
    GameObject* canvasObject = &canvas.gameObject();

    p.window = scene.CreateObject("RateMeWindow", canvasObject);
    Stretch(p.window);
    Backdrop(scene, p.window);
    auto* card = scene.CreateObject("Rate Card", p.window);
    p.card = Card(scene, card, {CardWidth, CardHeight});
    p.popUp = p.window->AddComponent<UISettings>();
    // The pop-up works on the card's tween, so the backdrop has no animation of its own here.
    p.popUp->Tweens = {p.card};

    // Offsets count from the card's centre, so its edges are at 360 and -360. The lower button,
    // centred at -282 and 88 high, ends at -326, 34 above the bottom edge.
    const float top = CardHeight / 2;
    auto* starObject = scene.CreateObject("Rate Star", card);
    Rect(starObject, {0.5f, 0.5f}, {0, top - 100}, {104, 104});
    auto* star = starObject->AddComponent<engine::Image>();
    star->icon = engine::Icon::Star;
    star->color = AccentColor;
    star->raycastTarget = false;
    Label(scene, "Rate Title", card, {0, top - 206}, {560, 60}, 46, TextColor, true, "Enjoying the sphere?");
    Label(scene, "Rate Text", card, {0, top - 340}, {540, 170}, 34, DimTextColor, false,
          "If the twists have been kind to you, a few stars in the store help other puzzlers find Zorvek's Sphere.");

    p.rateButton = TextButton(scene, "Rate Button", card, {0, -top + 196}, {400, 96}, "Rate the game", true);
    auto* rate = p.rateButton->gameObject().AddComponent<UIRateButton>();
    p.laterButton = TextButton(scene, "Rate Later", card, {0, -top + 78}, {400, 88}, "Not now", false);
    // The back key takes the same way out as this button.
    p.laterButton->gameObject().AddComponent<UIBackButton>();

    UISettings* popUp = p.popUp;
    engine::PanelTween* tween = p.card;
    // Closes only a card that is open, so a further press after that does not call Close again. It
    // copies the two pointers because p is a local returned by value.
    auto closeOnce = [popUp, tween] {
        if (tween->isOpen()) popUp->Close();
    };
    p.rateButton->onClick.AddListener([rate, closeOnce] {
        rate->Rate();
        closeOnce();
    });
    p.laterButton->onClick.AddListener(closeOnce);
    p.window->SetActive(false);

    GameObject* parent = buttonParent ? buttonParent : canvasObject;
    p.permanentButton = scene.CreateObject("RateMeButton", parent);
    // 112 wide and centred 80 in from the corner, the disc keeps 24 units clear of both edges.
    Rect(p.permanentButton, {1.0f, 1.0f}, {-80, -80}, {112, 112});
    auto* disc = p.permanentButton->AddComponent<engine::Image>();
    disc->icon = engine::Icon::Circle;
    disc->color = engine::Color(1, 1, 1, 0.14f);
    auto* icon = scene.CreateObject("RateMeButton Icon", p.permanentButton);
    Rect(icon, {0.5f, 0.5f}, {0, 0}, {60, 60});
    auto* iconImage = icon->AddComponent<engine::Image>();
    iconImage->icon = engine::Icon::Star;
    iconImage->color = AccentColor;
    iconImage->raycastTarget = false;
    auto* open = p.permanentButton->AddComponent<engine::Button>();

    // Placed under the canvas and not under the window or buttonParent, so hiding either of those
    // does not deactivate the component.
    auto* owner = scene.CreateObject("Rate Window", canvasObject);
    owner->SetActive(false);  // its creation reads the counters: the references first
    p.rateWindow = owner->AddComponent<UIRateWindow>();
    p.rateWindow->RateMeWindow = p.window;
    p.rateWindow->RateMeButton = p.permanentButton;
    UIRateWindow* rateWindow = p.rateWindow;
    open->onClick.AddListener([rateWindow] { rateWindow->Show(); });
    owner->SetActive(true);
    return p;
}

} // namespace content
