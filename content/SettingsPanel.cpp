/*
 * Builds the settings pop-up in two steps. The components that own the settings go on an object of
 * their own, so they need not be hidden along with the panel. The panel is then laid out on the
 * canvas and its toggles are bound to those owners, so the owners have to be built first. Rows are
 * placed by fixed offsets from the card's centre, while the title, the links and the foot buttons
 * follow the card's height. Taps reach the components through listeners that hold plain pointers.
 */
#include "content/SettingsPanel.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "ui/UIBackButton.h"
#include "ui/UIBackupButtons.h"
#include "ui/UIOpenURL.h"
#include "ui/UIProModeToggle.h"
#include "ui/UISettings.h"
#include "ui/UISoundToggle.h"
#include "ui/UITimerToggle.h"

using engine::GameObject;

namespace content {

namespace {
constexpr float CardWidth = 640.0f;
// The backup row sits below the switches; the card grew by it and the rows moved up by half.
constexpr float CardHeight = 1120.0f;
// Added to each switch row and to the note under them: the Pro mode row's 200 becomes 290.
constexpr float RowsUp = 90.0f;
constexpr float RowWidth = 580.0f;
// The card grows about its centre, so its top and its foot each move out by half of this, 65
// units.
constexpr float LinkRowHeight = 130.0f;
constexpr int BackupCaptionFont = 32;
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

// Works on a copy, so the link's own name keeps its spelling. Only the first character changes
// ("terms of use" gives "Terms of use") and an empty name stays empty. The cast to unsigned char
// is needed because toupper is undefined for negative char values.
std::string LinkCaption(const std::string& linkName) {
    std::string caption = linkName;
    if (!caption.empty()) caption[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[0])));
    return caption;
}

SettingsPanel BuildSettingsPanel(engine::Scene& scene, engine::Canvas& canvas, const SettingsSwitches& switches,
                                 const std::vector<std::string>& linkNames) {
    WidgetFactory widgets(scene, nullptr);  // no click sound: the pop-up wires its own taps
    SettingsPanel p;
    p.root = widgets.FullScreen("Settings PopUp", &canvas.gameObject());
    widgets.Backdrop(p.root);
    auto* card = scene.CreateObject("Settings Card", p.root);
    // The links take a row of their own: the card grows by it, the switches stay put.
    const std::size_t linkCount = std::min(linkNames.size(), SettingsPanelValues::MostLinks);
    // Without links the card is 1120 high and Done sits at -480; with links it is 1250 high and
    // Done drops to -545, which opens the space for the link row at -455.
    const float cardHeight = CardHeight + (linkCount > 0 ? LinkRowHeight : 0.0f);
    p.card = WidgetFactory::Card(card, {CardWidth, cardHeight});
    p.popUp = p.root->AddComponent<UISettings>();
    p.popUp->Tweens = {p.card};

    const float top = cardHeight / 2;
    const engine::Vector2 centre{0.5f, 0.5f};
    widgets.Label("Settings Title", card, centre, {0, top - 80}, {440, 64}, 52, Palette::CardText(), true, "Settings");

    // The four rows step down by 124 units: 290, 166, 42 and -82 once RowsUp is added. A new row
    // has to keep clear of the note at -194 and the backup buttons at -300.
    p.proMode = widgets.Switch("ProMode Toggle", card, 200 + RowsUp, RowWidth, "Pro mode", "Counts your moves");
    p.timer = widgets.Switch("Timer Toggle", card, 76 + RowsUp, RowWidth, "Hide timer");
    p.sound = widgets.Switch("Sound Toggle", card, -48 + RowsUp, RowWidth, "Mute sound");
    p.music = widgets.Switch("Music Toggle", card, -172 + RowsUp, RowWidth, "Mute music");
    p.proModeNote = widgets.Label("ProMode Note", card, centre, {0, -284 + RowsUp}, {RowWidth, 76}, 28,
                                  Palette::CardDimText(), false, "Pro mode unlocks once you have solved Zorvek's Sphere.");

    // Back up and restore side by side, what happened on the line below them.
    // The longer caption gets the wider button and a smaller size, so both stay on one line.
    const float backupWidth = 350.0f, restoreWidth = RowWidth - 20.0f - backupWidth;
    // Both buttons are placed by their outer edges. With a row of 580 the widths are 350 and 210
    // and the centres -115 and 185, so the buttons span -290 to 60 and 80 to 290, with the 20 unit
    // gap between them.
    p.backupButton = widgets.CardButton("Backup Button", card, {-RowWidth / 2 + backupWidth / 2, -300},
                                        {backupWidth, 80}, "Back up progress", false, BackupCaptionFont);
    p.restoreButton = widgets.CardButton("Restore Button", card, {RowWidth / 2 - restoreWidth / 2, -300},
                                         {restoreWidth, 80}, "Restore", false, BackupCaptionFont);
    p.backupMessage = widgets.Label("Backup Message", card, centre, {0, -385}, {RowWidth, 76}, 28,
                                    Palette::CardDimText(), false);
    p.backupMessage->gameObject().SetActive(false);
    p.backup = card->AddComponent<UIBackupButtons>();
    p.backup->Message = p.backupMessage;
    // The listeners outlive this function, so they capture a copy of the component pointer and
    // never the local `p`. The link and close listeners below do the same.
    UIBackupButtons* backup = p.backup;
    p.backupButton->onClick.AddListener([backup] { backup->BackUp(); });
    p.restoreButton->onClick.AddListener([backup] { backup->Restore(); });

    // Each owner is tested by itself, so a panel can be built with some or all of them null; those
    // rows are still drawn, but nothing is bound to them.
    if (switches.proMode) {
        switches.proMode->Bind(p.proMode.toggle, p.proMode.box);
        switches.proMode->BindLockedNote(&p.proModeNote->gameObject());
    }
    if (switches.timer) switches.timer->Bind(p.timer.toggle);
    if (switches.sound) {
        switches.sound->BindSound(p.sound.toggle);
        switches.sound->BindMusic(p.music.toggle);
    }

    // Done and the way to the accessibility switches share the card's foot.
    p.doneButton = widgets.CardButton("Settings Done", card, {-RowWidth / 2 + 120, -top + 80}, {240, 96}, "Done", true);
    p.accessButton = widgets.CardButton("Access Button", card, {RowWidth / 2 - 160, -top + 80}, {320, 96},
                                        "Accessibility", false);

    const float gap = 20.0f;
    // The gaps lie only between links: three links give (580 - 40) / 3 = 180 each, centred at
    // -200, 0 and 200, and one link takes the full 580. With no links the divisor is held at 1 to
    // avoid dividing by zero, and the loop does not run.
    const float linkWidth = (RowWidth - gap * static_cast<float>(linkCount > 0 ? linkCount - 1 : 0)) /
                            static_cast<float>(std::max<std::size_t>(linkCount, 1));
    for (std::size_t i = 0; i < linkCount; ++i) {
        const float x = -RowWidth / 2 + linkWidth / 2 + static_cast<float>(i) * (linkWidth + gap);
        engine::Button* b = widgets.CardButton("Link Button " + linkNames[i], card, {x, -top + 170}, {linkWidth, 64},
                                               LinkCaption(linkNames[i]), false);
        auto* link = b->gameObject().AddComponent<UIOpenURL>();
        // The name goes in as it was given, not as the capitalised caption, which is only for
        // display.
        link->LinkName = linkNames[i];
        b->onClick.AddListener([link] { link->Open(); });
        p.links.push_back(link);
    }

    GameObject* close = widgets.Object("Settings Close", card, {1.0f, 1.0f}, {-56, -56}, {80, 80});
    WidgetFactory::Fill(close, engine::Color(1, 1, 1, 0.12f));
    widgets.Picture("Settings Close Icon", close, centre, {0, 0}, {40, 40}, engine::Icon::Close,
                    engine::Color::white());
    p.closeButton = close->AddComponent<engine::Button>();
    close->AddComponent<UIBackButton>();

    // Once closing, further taps or back presses must not turn the animation round.
    UISettings* popUp = p.popUp;
    engine::PanelTween* tween = p.card;
    // One closure serves both the close button and Done, so the two share the same test of the
    // card's tween.
    auto closeOnce = [popUp, tween] {
        if (tween->isOpen()) popUp->Close();
    };
    p.closeButton->onClick.AddListener(closeOnce);
    p.doneButton->onClick.AddListener(closeOnce);

    p.root->SetActive(false);
    return p;
}

} // namespace content
