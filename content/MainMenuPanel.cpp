/*
 * Builds the main menu's objects and wires them to one UIMainMenu, which is made first because the
 * buttons and the arrays of looks refer to it. Each level entry is a stack, later children over
 * earlier ones: glow, gold frame, locked plate, and the unlocked look as the plate's child. What
 * is set here is the starting state: frames, stars and welcome hidden, the first entry open. After
 * that the looks are reached through the objects handed to UIMainMenu and those returned in
 * BuiltMainMenu, both filed under the same level index.
 */
#include "content/MainMenuPanel.h"

#include <string>

#include "content/SpherePalette.h"
#include "content/WidgetFactory.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "ui/UIGlowAnimation.h"
#include "ui/UIMainMenu.h"

using engine::Color;
using engine::GameObject;
using engine::Icon;

namespace content {
namespace {

// The entry's disc: two of the sphere's colours, by level index.
struct LevelLook {
    SideColor a, b;
};
// Rows follow level order. The array is sized by Levels::Size, so a missing row would still
// compile and leave that disc with two value-initialised colours.
const std::array<LevelLook, Levels::Size> Looks{{
    {SideColor::White, SideColor::Red},
    {SideColor::Blue, SideColor::Yellow},
    {SideColor::Red, SideColor::Purple},
#ifdef ZS_FOURTH_LEVEL
    {SideColor::White, SideColor::Red},
#endif
}};

constexpr float EntryWidth = 600.0f, EntryHeight = 150.0f;
// Centres step down from 250: 250, 70, -110. Entries 150 high leave 30 between them, while their
// glows, 20 larger on each side, overlap by 10.
constexpr float EntryTop = 250.0f, EntryStep = 180.0f;  // from the centre of the screen

} // namespace

BuiltMainMenu BuildMainMenuPanel(WidgetFactory& ui, GameObject* canvas) {
    BuiltMainMenu m;
    m.root = ui.FullScreen("Main Menu", canvas);
    m.menu = m.root->AddComponent<UIMainMenu>();
    UIMainMenu* menu = m.menu;

    ui.Label("Title", m.root, {0.5f, 1}, {0, -170}, {680, 96}, 64, Palette::Gold(), true, MainMenuTexts::Title);
    ui.Label("Tagline", m.root, {0.5f, 1}, {0, -248}, {680, 50}, WidgetValues::SmallFont, Palette::Dim(), false,
             MainMenuTexts::Tagline);

    for (int i = 0; i < Levels::Count; ++i) {
        const std::string n = "Level " + std::to_string(i + 1);
        // The entry is sized to its glow, 40 more than the plate: 20 stands out on each side, of
        // which the gold frame covers the inner 8.
        GameObject* entry = ui.Object(n, m.root, {0.5f, 0.5f}, {0, EntryTop - EntryStep * static_cast<float>(i)},
                                      {EntryWidth + 40, EntryHeight + 40});
        // Clear until its glow is switched on, which pulses it; switched off it is clear again.
        auto* glowImage = ui.Picture(n + " Glow", entry, {0.5f, 0.5f}, {0, 0}, {EntryWidth + 40, EntryHeight + 40}, Icon::None,
                                     Color(1.0f, 0.85f, 0.4f, 0.0f));
        auto* glow = glowImage->gameObject().AddComponent<UIGlowAnimation>();
        glow->MinAlpha = MainMenuPanelValues::GlowMinAlpha;
        glow->MaxAlpha = MainMenuPanelValues::GlowMaxAlpha;
        glow->Speed = MainMenuPanelValues::GlowSpeed;
        glow->StepSeconds = MainMenuPanelValues::GlowStepSeconds;
        glow->setEnabled(false);
        m.glows[static_cast<size_t>(i)] = glow;

        // The selected frame: a gold plate just larger than the entry, behind it.
        auto* selected = ui.Picture(n + " Selected", entry, {0.5f, 0.5f}, {0, 0}, {EntryWidth + 16, EntryHeight + 16},
                                    Icon::None, Palette::Gold());
        menu->LevelSelectedSprites[static_cast<size_t>(i)] = &selected->gameObject();
        selected->gameObject().SetActive(false);

        // The locked look, covered by the unlocked one once the level is open.
        GameObject* plate = ui.Object(n + " Button", entry, {0.5f, 0.5f}, {0, 0}, {EntryWidth, EntryHeight});
        auto* plateImage = plate->AddComponent<engine::Image>();
        plateImage->color = Color(0.11f, 0.13f, 0.18f, 1.0f);
        // No shadow: it would dim the gold frame that stands just outside a chosen entry.
        WidgetFactory::Raise(plate, plateImage->color, false);
        ui.Picture(n + " Locked Disc", plate, {0, 0.5f}, {90, 0}, {96, 96}, Icon::Circle, Color(0.4f, 0.42f, 0.48f, 1));
        ui.Label(n + " Locked", plate, {0.5f, 0.5f}, {60, 18}, {400, 48}, WidgetValues::ButtonFont, Palette::Dim(), true,
                 "Locked");
        // The index counts from 0 and the texts from 1, so i names the level before this one: i =
        // 2 reads "Solve level 2 to open" on the third entry. The first needs no hint, as it
        // starts open.
        ui.Label(n + " Locked Hint", plate, {0.5f, 0.5f}, {60, -30}, {400, 40}, WidgetValues::SmallFont, Palette::Dim(),
                 false, i == 0 ? "" : "Solve level " + std::to_string(i) + " to open");

        GameObject* open = ui.Object(n + " Unlocked", plate, {0.5f, 0.5f}, {0, 0}, {EntryWidth, EntryHeight});
        auto* openImage = open->AddComponent<engine::Image>();
        openImage->color = Color(0.16f, 0.2f, 0.28f, 1.0f);
        // The press must land on the plate's own image beneath, where the Button sits, so this
        // cover takes no raycasts.
        openImage->raycastTarget = false;
        WidgetFactory::Raise(open, openImage->color, false);
        const LevelLook& look = Looks[static_cast<size_t>(i)];
        ui.Picture(n + " Disc", open, {0, 0.5f}, {90, 0}, {96, 96}, Icon::Circle, SideTint(look.a));
        ui.Picture(n + " Disc Inner", open, {0, 0.5f}, {90, 0}, {52, 52}, Icon::Circle, SideTint(look.b));
        ui.Label(n + " Name", open, {0.5f, 0.5f}, {20, 20}, {360, 52}, WidgetValues::ButtonFont, Palette::Text(), true,
                 Levels::At(i).MenuName);
        ui.Label(n + " Line", open, {0.5f, 0.5f}, {20, -30}, {360, 40}, WidgetValues::SmallFont, Palette::Dim(), false,
                 Levels::At(i).MenuCaption);
        // The star keeps to the entry's edge, clear of the longest name.
        auto* won = ui.Picture(n + " Won", open, {1, 0.5f}, {-50, 0}, {56, 56}, Icon::Star, Palette::Gold());
        menu->LevelWonSprites[static_cast<size_t>(i)] = &won->gameObject();
        won->gameObject().SetActive(false);
        menu->LevelUnlockedSprites[static_cast<size_t>(i)] = open;
        open->SetActive(i == 0);

        auto* b = plate->AddComponent<engine::Button>();
        // The button is on the plate, not on the unlocked look, so a locked entry's press is wired
        // to SelectLevelAt too. The listener outlives this loop, so menu and i are captured by
        // value.
        b->onClick.AddListener([menu, i] { menu->SelectLevelAt(i); });
        m.entries[static_cast<size_t>(i)] = b;
    }

    // Play opens with the menu once the game has been played; a first run shows the
    // welcome and its own start instead, at the same place.
    GameObject* playPanel = ui.Object("Play Panel", m.root, {0.5f, 0}, {0, 210}, {460, 120});
    m.play = ui.TextButton("Play Button", playPanel, {0.5f, 0.5f}, {0, 0}, 420, "Play", Icon::Play, Palette::Accent(),
                           [menu] { menu->Play(); });
    auto* playTween = playPanel->AddComponent<engine::PanelTween>();
    playTween->animationDuration = WidgetValues::PanelOpenSeconds;
    // Real time keeps the opening independent of the game's time scale.
    playTween->timeBase = engine::TimeBase::Real;
    playTween->scale.enabled = true;
    // Closed shrinks width and height to nothing but keeps depth at 1.
    playTween->scale.closed = {0.0f, 0.0f, 1.0f};
    playTween->fade.enabled = true;
    menu->PlayTween = playTween;

    // Start lands where Play stands: the welcome's centre is 290 up and the button 80 below it,
    // which gives the Play Panel's 210.
    GameObject* welcome = ui.Object("Welcome", m.root, {0.5f, 0}, {0, 290}, {680, 260});
    ui.Label("Welcome Text", welcome, {0.5f, 0.5f}, {0, 80}, {660, 56}, WidgetValues::BodyFont, Palette::Text(), false,
             MainMenuTexts::Welcome);
    m.start = ui.TextButton("Start Button", welcome, {0.5f, 0.5f}, {0, -80}, 420, "Start", Icon::Play, Palette::Accent(),
                            [menu] { menu->Play(); });
    menu->WelcomeGOs.push_back(welcome);
    welcome->SetActive(false);
    return m;
}

} // namespace content
