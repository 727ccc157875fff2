/*
 * Builds the comfort and access pop-up in one pass: a backdrop, a card on it, four switch rows, a
 * camera speed row and a Done button. Each control is created first and then bound to the
 * UIAccessSwitches passed in, which handles what the taps change. Opening and closing go through
 * the UISettings component on the root, which drives the card's tween. The root is switched off as
 * the last step, and the returned struct gives the caller pointers to the parts.
 */
#include "content/AccessPanel.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Text.h"
#include "ui/UIAccessSwitches.h"
#include "ui/UIBackButton.h"
#include "ui/UISettings.h"

namespace content {

namespace {
constexpr float CardWidth = 640.0f;
constexpr float CardHeight = 960.0f;
constexpr float RowWidth = 580.0f;
constexpr float RowStep = 124.0f;
// Row positions are measured from the card's middle, upwards. With a step of 124 the switches sit
// at 270, 146, 22 and -102 and the speed row at -226; a row 104 high then leaves a gap of 20.
constexpr float FirstRow = 270.0f;
}

AccessPanel BuildAccessPanel(engine::Scene& scene, engine::Canvas& canvas, UIAccessSwitches& switches) {
    WidgetFactory widgets(scene, nullptr);  // no click sound: the pop-up wires its own taps
    AccessPanel p;
    p.root = widgets.FullScreen("Access PopUp", &canvas.gameObject());
    widgets.Backdrop(p.root);
    auto* card = scene.CreateObject("Access Card", p.root);
    p.card = WidgetFactory::Card(card, {CardWidth, CardHeight});
    p.popUp = p.root->AddComponent<UISettings>();
    p.popUp->Tweens = {p.card};

    // Half the height, 480, so the title sits at 400 and the Done button at -400, each 80 in from
    // its edge.
    const float top = CardHeight / 2;
    const engine::Vector2 centre{0.5f, 0.5f};
    widgets.Label("Access Title", card, centre, {0, top - 80}, {560, 64}, 52, Palette::CardText(), true,
                  "Accessibility");

    p.markings = widgets.Switch("Markings Toggle", card, FirstRow, RowWidth, "Markings", "A shape for each colour");
    p.highContrast = widgets.Switch("Contrast Toggle", card, FirstRow - RowStep, RowWidth, "High contrast",
                                    "Stronger colours, shapes");
    p.reducedMotion = widgets.Switch("Motion Toggle", card, FirstRow - 2 * RowStep, RowWidth, "Reduce motion",
                                     "No spins, panels fade");
    p.largeText = widgets.Switch("Text Size Toggle", card, FirstRow - 3 * RowStep, RowWidth, "Large text");
    switches.BindMarkings(p.markings.toggle);
    switches.BindHighContrast(p.highContrast.toggle);
    switches.BindReducedMotion(p.reducedMotion.toggle);
    switches.BindLargeText(p.largeText.toggle);

    // The camera's speed: a row like the switches, its value on a button at the right.
    const float speedY = FirstRow - 4 * RowStep;
    engine::GameObject* speedRow = widgets.Object("Camera Speed Row", card, centre, {0, speedY}, {RowWidth, 104});
    WidgetFactory::Fill(speedRow, engine::Color(1, 1, 1, 0.06f));
    // The label is placed by its centre: -290 + 24 + 170 = -96, which puts its left edge 24 inside
    // the row. It ends at 74, and the button, centred on 188, starts at 98.
    engine::Text* speedLabel = widgets.Label("Camera Speed Label", speedRow, centre, {-RowWidth / 2 + 24 + 170, 0},
                                             {340, 96}, 38, Palette::CardText(), true, "Camera speed");
    speedLabel->alignment = engine::TextAnchor::MiddleLeft;
    p.cameraSpeedButton = widgets.CardButton("Camera Speed Button", speedRow, {RowWidth / 2 - 12 - 90, 0}, {180, 80},
                                             "Normal", false);
    // Relies on CardButton making its caption the first child; another child put before it would
    // break this lookup.
    p.cameraSpeedCaption = p.cameraSpeedButton->gameObject().transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
    switches.BindCameraSpeedCaption(p.cameraSpeedCaption);
    // The listener keeps a bare pointer, so the switches must outlive the button.
    UIAccessSwitches* owner = &switches;
    p.cameraSpeedButton->onClick.AddListener([owner] { owner->NextCameraSpeed(); });

    p.doneButton = widgets.CardButton("Access Done", card, {0, -top + 80}, {300, 96}, "Done", true);
    p.doneButton->gameObject().AddComponent<UIBackButton>();
    UISettings* popUp = p.popUp;
    engine::PanelTween* tween = p.card;
    // A tap counts only while the tween reports the card open, so Close is not asked for in any
    // other state.
    p.doneButton->onClick.AddListener([popUp, tween] {
        if (tween->isOpen()) popUp->Close();
    });

    p.root->SetActive(false);
    return p;
}

} // namespace content
