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
    WidgetFactory widgets(scene, nullptr);  // no click sound: the pop-up wires its own taps
    RateWindowPanel p;
    GameObject* canvasObject = &canvas.gameObject();

    p.window = widgets.FullScreen("RateMeWindow", canvasObject);
    widgets.Backdrop(p.window);
    auto* card = scene.CreateObject("Rate Card", p.window);
    p.card = WidgetFactory::Card(card, {CardWidth, CardHeight});
    p.popUp = p.window->AddComponent<UISettings>();
    p.popUp->Tweens = {p.card};

    const float top = CardHeight / 2;
    const engine::Vector2 centre{0.5f, 0.5f};
    widgets.Picture("Rate Star", card, centre, {0, top - 100}, {104, 104}, engine::Icon::Star, Palette::CardAccent());
    widgets.Label("Rate Title", card, centre, {0, top - 206}, {560, 60}, 46, Palette::CardText(), true,
                  "Enjoying the sphere?");
    widgets.Label(
        "Rate Text", card, centre, {0, top - 340}, {540, 170}, 34, Palette::CardDimText(), false,
        "If the twists have been kind to you, a few stars in the store help other puzzlers find Zorvek's Sphere.");

    p.rateButton = widgets.CardButton("Rate Button", card, {0, -top + 196}, {400, 96}, "Rate the game", true);
    auto* rate = p.rateButton->gameObject().AddComponent<UIRateButton>();
    p.laterButton = widgets.CardButton("Rate Later", card, {0, -top + 78}, {400, 88}, "Not now", false);
    p.laterButton->gameObject().AddComponent<UIBackButton>();

    UISettings* popUp = p.popUp;
    engine::PanelTween* tween = p.card;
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
    p.permanentButton = widgets.Object("RateMeButton", parent, {1.0f, 1.0f}, {-80, -80}, {112, 112});
    WidgetFactory::Fill(p.permanentButton, engine::Color(1, 1, 1, 0.14f))->icon = engine::Icon::Circle;
    widgets.Picture("RateMeButton Icon", p.permanentButton, centre, {0, 0}, {60, 60}, engine::Icon::Star,
                    Palette::CardAccent());
    auto* open = p.permanentButton->AddComponent<engine::Button>();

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
