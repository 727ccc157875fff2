#include "content/SettingsPanel.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "ui/UIBackButton.h"
#include "ui/UIProModeToggle.h"
#include "ui/UISettings.h"
#include "ui/UISoundToggle.h"
#include "ui/UITimerToggle.h"

using engine::GameObject;

namespace content {

namespace {
constexpr float CardWidth = 640.0f;
constexpr float CardHeight = 940.0f;
constexpr float RowWidth = 580.0f;
}

SettingsSwitches BuildSettingsSwitches(engine::Scene& scene, const SettingsTargets& targets, GameObject* parent) {
    SettingsSwitches s;
    s.object = scene.CreateObject("Settings Switches", parent);
    // Inactive until the targets are set, so activation reads the settings with them.
    s.object->SetActive(false);
    s.proMode = s.object->AddComponent<UIProModeToggle>();
    s.proMode->ProModeGO = targets.proModeDisplay;
    s.timer = s.object->AddComponent<UITimerToggle>();
    s.timer->Timer = targets.timerDisplay;
    s.sound = s.object->AddComponent<UISoundToggle>();
    s.sound->SoundGO = targets.soundObject;
    s.sound->MusicGO = targets.musicObject;
    s.object->SetActive(true);
    return s;
}

SettingsPanel BuildSettingsPanel(engine::Scene& scene, engine::Canvas& canvas, const SettingsSwitches& switches) {
    using namespace widgets;
    SettingsPanel p;
    p.root = scene.CreateObject("Settings PopUp", &canvas.gameObject());
    Stretch(p.root);
    Backdrop(scene, p.root);
    auto* card = scene.CreateObject("Settings Card", p.root);
    p.card = Card(scene, card, {CardWidth, CardHeight});
    p.popUp = p.root->AddComponent<UISettings>();
    p.popUp->Tweens = {p.card};

    const float top = CardHeight / 2;
    Label(scene, "Settings Title", card, {0, top - 80}, {440, 64}, 52, TextColor, true, "Settings");

    p.proMode = Switch(scene, "ProMode Toggle", card, 200, RowWidth, "Pro mode", "Counts your moves");
    p.timer = Switch(scene, "Timer Toggle", card, 76, RowWidth, "Hide timer");
    p.sound = Switch(scene, "Sound Toggle", card, -48, RowWidth, "Mute sound");
    p.music = Switch(scene, "Music Toggle", card, -172, RowWidth, "Mute music");
    Label(scene, "ProMode Note", card, {0, -284}, {RowWidth, 76}, 28, DimTextColor, false,
          "Pro mode unlocks once you have solved Zorvek's Sphere.");

    if (switches.proMode) {
        switches.proMode->Bind(p.proMode.toggle, p.proMode.box);
    }
    if (switches.timer) switches.timer->Bind(p.timer.toggle);
    if (switches.sound) {
        switches.sound->BindSound(p.sound.toggle);
        switches.sound->BindMusic(p.music.toggle);
    }

    p.doneButton = TextButton(scene, "Settings Done", card, {0, -top + 80}, {300, 96}, "Done", true);

    auto* close = scene.CreateObject("Settings Close", card);
    Rect(close, {1.0f, 1.0f}, {-56, -56}, {80, 80});
    close->AddComponent<engine::Image>()->color = engine::Color(1, 1, 1, 0.12f);
    auto* x = scene.CreateObject("Settings Close Icon", close);
    Rect(x, {0.5f, 0.5f}, {0, 0}, {40, 40});
    auto* xImage = x->AddComponent<engine::Image>();
    xImage->icon = engine::Icon::Close;
    xImage->raycastTarget = false;
    p.closeButton = close->AddComponent<engine::Button>();
    close->AddComponent<UIBackButton>();

    // Once closing, further taps or back presses must not turn the animation round.
    UISettings* popUp = p.popUp;
    engine::PanelTween* tween = p.card;
    auto closeOnce = [popUp, tween] {
        if (tween->isOpen()) popUp->Close();
    };
    p.closeButton->onClick.AddListener(closeOnce);
    p.doneButton->onClick.AddListener(closeOnce);

    p.root->SetActive(false);
    return p;
}

} // namespace content
