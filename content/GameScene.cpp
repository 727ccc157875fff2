#include "content/GameScene.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "content/CameraFraming.h"
#include "content/SideLook.h"
#include "content/SpherePalette.h"
#include "content/DesktopKeys.h"
#include "content/DeveloperStart.h"
#include "content/FourColorTutorial.h"
#include "content/GameLights.h"
#include "content/LevelSpheres.h"
#include "content/MainMenuPanel.h"
#include "content/MenuSphere.h"
#include "content/SoundLoader.h"
#include "content/SphereMesher.h"
#include "content/SphereStage.h"
#include "content/TutorialHintsLayout.h"
#include "content/TwoColorTutorial.h"
#include "content/WidgetFactory.h"
#include "core/Sphere.h"
#include "core/SphereState.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/Animator.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/EventSystem.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "session/CameraBehaviour.h"
#include "session/GameAnimator.h"
#include "session/GameSounds.h"
#include "session/PauseController.h"
#include "session/SaveLoadController.h"
#include "session/SphereSwitcher.h"
#include "session/Tutorial.h"
#include "session/UISounds.h"
#include "session/WinSound.h"
#include "platform/services/Settings.h"
#include "platform/services/StartupProfile.h"
#include "stats/PlayedSphere.h"
#include "stats/Share.h"
#include "stats/UIStatitsicsScreen.h"
#include "stats/StatisticsController.h"
#include "ui/Ads.h"
#include "ui/FPSDisplay.h"
#include "ui/GamePrefs.h"
#include "ui/UIBackupButtons.h"
#include "ui/UICancelButton.h"
#include "ui/UIHelpButton.h"
#include "ui/UIGlowAnimation.h"
#include "ui/UIMainMenu.h"
#include "ui/UIMenuSphere.h"
#include "ui/UIProModeToggle.h"
#include "ui/UIRateWindow.h"
#include "ui/UISettings.h"
#include "ui/GamePrefs.h"
#include "ui/UIAccessSwitches.h"
#include "ui/UITextSize.h"
#include "ui/UITimerToggle.h"

using engine::GameObject;

namespace content {

namespace {

// What the screens' builders share while the scene is made.
struct SceneBuild {
    engine::Scene& scene;
    const GameSceneOptions& options;
    GameScene& g;
    WidgetFactory ui;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* stage = nullptr;
    std::shared_ptr<LevelSpheres> levels;
    // Leaves the level being played for the menu, as the pause menu's Main menu does.
    std::function<void()> leaveLevel = nullptr;

    SphereSwitcher* switcher() const { return g.switcher; }
    std::function<Sphere*()> currentSphere() const {
        return [sw = g.switcher]() -> Sphere* { return sw->CurrentSphere; };
    }
};

// The spheres wake with the scene (each snapshots its solved arrangement), then hide:
// the game opens in the menu. The camera, the lights, and the sound and music (every
// control under the canvases clicks; the roots are added with them).
void buildWorld(SceneBuild& b) {
    GameScene& g = b.g;
    b.levels = std::make_shared<LevelSpheres>(b.scene);
    // On first need, the menu's opening level is still made here: the first frame shows it.
    if (!b.options.contentOnFirstNeed) b.levels->MakeAll();
    else b.levels->Make(UIMainMenu::OpeningLevel());
    g.spheres = b.levels->Made();
    g.levelSphere = [levels = b.levels](int level) -> const BuiltSphere& { return levels->Make(level); };
    engine::StartupProfile::Mark("scene: spheres");
    // The camera turns about the spheres' common centre: a sphere made later stands there too.
    engine::GameObject* target = nullptr;
    for (const BuiltSphere& s : g.spheres.ByLevel)
        if (s.object) target = s.object;
    g.rig = BuildCameraRig(b.scene, target ? &target->transform() : nullptr);
    g.cameraBehaviour = g.rig.behaviour;
    g.camera = g.rig.camera;
    const BuiltLights lights = BuildGameLights(b.scene, g.rig.rig);
    g.lightFX = lights.lightFX;
    b.stage = lights.stage;
    engine::StartupProfile::Mark("scene: camera, lights");
    g.audio = AddSounds(b.scene, {}, {}, b.options.soundsAfterFirstFrame);
    g.soundLoader = g.audio.loader;
    g.soundLoader->composeMusic = b.options.music;
}

// The session: who plays which sphere, saved games, the presentation, the tutorials.
void buildSession(SceneBuild& b) {
    GameScene& g = b.g;
    auto* game = b.scene.CreateObject("Game");
    g.switcher = game->AddComponent<SphereSwitcher>();
    AssignSpheres(*g.switcher, g.spheres);
    g.switcher->Scramble = b.options.scrambleTurns > 0;
    g.saveLoad = game->AddComponent<SaveLoadController>();
    g.saveLoad->SphereSwitcher = g.switcher;
    g.startAnimation = game->AddComponent<engine::Animator>();
    g.animator = game->AddComponent<GameAnimator>();
    g.animator->ScrambleSeed = b.options.scrambleSeed;
    g.animator->SeededTurns = std::max(0, b.options.scrambleTurns);
    BuildStartAnimation(*g.startAnimation, *g.animator, b.options.scrambleTurns);
    auto* tutorials = b.scene.CreateObject("Tutorials");
    g.tutorial2Colors = b.scene.CreateObject("Tutorial 2 Colors", tutorials)->AddComponent<Tutorial>();
    g.tutorial2Colors->sphere = g.spheres.Sphere2Colors.sphere;
    g.tutorial4Colors = b.scene.CreateObject("Tutorial 4 Colors", tutorials)->AddComponent<Tutorial>();
    g.tutorial4Colors->sphere = g.spheres.Sphere4Colors.sphere;
    b.scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    // A sphere made later joins the level flow's and its tutorial's references.
    SphereSwitcher* sw = g.switcher;
    std::shared_ptr<LevelSpheres> levels = b.levels;
    sw->MakeSphere = [levels](int level) { return levels->Make(level).sphere; };
    const std::array<Tutorial*, 2> tutorialOf{g.tutorial2Colors, g.tutorial4Colors};
    CameraBehaviour* camera = g.cameraBehaviour;
    levels->OnceMade.push_back([sw, tutorialOf, camera](int level, const BuiltSphere& made) {
        sw->Spheres[static_cast<size_t>(level)] = made.sphere;
        if (static_cast<size_t>(level) < tutorialOf.size()) tutorialOf[static_cast<size_t>(level)]->sphere = made.sphere;
        if (!camera->Target || level == Levels::Last) camera->Target = &made.object->transform();
    });
}

// The canvas the screens stand on, in drawing order: menu, play display with the win
// display, pause menu.
void buildCanvas(SceneBuild& b) {
    GameScene& g = b.g;
    b.canvas = b.scene.CreateObject("Canvas");
    g.canvas = b.canvas->AddComponent<engine::Canvas>();
    g.canvas->referenceWidth = GameSceneValues::CanvasReferenceWidth;
    g.canvas->referenceHeight = GameSceneValues::CanvasReferenceHeight;
    g.audio.uiSounds->ClickRoots.push_back(b.canvas);
}

void buildMenu(SceneBuild& b) {
    GameScene& g = b.g;
    g.menu = BuildMainMenuPanel(b.ui, b.canvas);
    UIMainMenu* menu = g.menu.menu;
    SphereSwitcher* sw = b.switcher();
    menu->SwitchToType = [sw](LevelType type) { sw->SwitchToType(type); };
    g.menuSphere = BuildMenuSphere(g.spheres, *menu, *sw);
    UIMenuSphere* turner = g.menuSphere;
    std::shared_ptr<LevelSpheres> levels = b.levels;
    levels->WhileMaking.push_back(
        [turner](int level, const BuiltSphere& made) { AddMenuSphereCopy(*turner, made, level); });
    turner->MakeSphere = [levels, turner](int level) {
        levels->Make(level);
        return turner->Spheres[static_cast<size_t>(level)];
    };
}

// The play display, and the settings' owners with it: its lines are what they switch.
void buildPlayDisplay(SceneBuild& b) {
    GameScene& g = b.g;
    SphereSwitcher* sw = b.switcher();
    g.hud = BuildHudPanel(
        b.ui, b.canvas,
        [sw] {
            if (sw->PauseController && !GateFlags::Paused) sw->PauseController->Pause();
        },
        [sw] { DesktopKeys::Undo(sw); });
    g.settings = BuildSettingsSwitches(b.scene, {&g.hud.movesText->gameObject(), &g.hud.timeText->gameObject(),
                                                 g.audio.soundObject, g.audio.musicObject});
    g.settings.proMode->CurrentSphere = b.currentSphere();
    g.settings.timer->CurrentSphereType = [sw] { return static_cast<int>(sw->CurrentSphereType); };
}

// The win display and its statistics, with the music lowered under them.
void buildWinDisplay(SceneBuild& b) {
    GameScene& g = b.g;
    SphereSwitcher* sw = b.switcher();
    g.stats = BuildStatisticsScene(b.scene, *b.canvas);
    ::Share* share = g.stats.Share;
    g.win = BuildWinHudPanel(b.ui, g.hud.root,
                             {[sw] { sw->Continue(); }, [sw] { sw->RetryInProMode(); }, [share] { share->ShareScore(); }});
    PlayedSphere::Source = [sw] {
        if (!sw || !sw->CurrentSphere) return PlayedSphere{};
        return PlayedSphere{sw->CurrentSphereType, sw->CurrentSphere->TimeElapsed, sw->CurrentSphere->Rotations};
    };
    PlayedSphere::RecordSource = [sw] { return sw && sw->CurrentSphere ? sw->CurrentSphere->Record : SolveRecord{}; };
    // On the backdrop, which is up exactly while the win's statistics are.
    AddStatsMusic(g.stats.WinPanel.Grey->gameObject(), g.audio);
    AddStatsMusic(*g.stats.Screen.Root, g.audio);
}

// The undo button is shown exactly while a turn can be undone.
void buildUndoButton(SceneBuild& b) {
    GameObject& undo = b.g.hud.undoButton->gameObject();
    auto* cancel = undo.AddComponent<UICancelButton>();
    cancel->CurrentSphere = b.currentSphere();
    cancel->Tween = b.ui.Opening(&undo, false);
}

void buildHelp(SceneBuild& b) {
    GameScene& g = b.g;
    SphereSwitcher* sw = b.switcher();
    CameraBehaviour* camera = g.cameraBehaviour;
    g.help = BuildHelpOverlay(b.scene, *b.canvas,
                              HelpFlow{b.currentSphere(), [sw] { return static_cast<int>(sw->CurrentSphereType); },
                                       [camera] { camera->OnPause(); }},
                              nullptr, b.options.contentOnFirstNeed);
    // The overlay stands in for the play display: its clock and buttons, and a tutorial's
    // plate and arrows, would show half under the overlay's panels and over the model.
    g.help.controller->HiddenWhileOpen.push_back(g.hud.root->AddComponent<engine::CanvasGroup>());
}

// Tutorials: their arrangements, steps and hints, over the play display.
void makeTutorialHints(WidgetFactory& ui, const GameScene& g) {
    engine::GameObject* root = ui.FullScreen("Tutorial Hints", g.hud.root);
    const TutorialHintLayers hints{ui.FullScreen("Tutorial Sphere Hints", root),
                                   ui.FullScreen("Tutorial Screen Hints", root),
                                   ui.FullScreen("Tutorial Texts", root)};
    auto* layout = root->AddComponent<TutorialHintsLayout>();
    layout->SphereLayer = hints.sphere->GetComponent<engine::RectTransform>();
    layout->TextLayer = hints.texts->GetComponent<engine::RectTransform>();
    layout->Canvas = g.canvas;
    layout->Framing = g.rig.camera->gameObject().GetComponent<CameraFraming>();
    layout->ReferenceWidth = GameSceneValues::CanvasReferenceWidth;
    layout->PlateTop = -TutorialPanelValues::TextTop - TutorialPanelValues::TextHeight * 0.5f;
    layout->PlateBottom = -TutorialPanelValues::TextTop + TutorialPanelValues::TextHeight * 0.5f;
    layout->Margin = TutorialPanelValues::TextMargin;
    const TutorialButtons buttons{g.hud.undoButton, g.hud.pauseButton};
    BuildTwoColorTutorial(ui, hints, *g.tutorial2Colors, g.spheres.Sphere2Colors, buttons);
    BuildFourColorTutorial(ui, hints, *g.tutorial4Colors, g.spheres.Sphere4Colors, buttons);
}

void buildTutorialHints(SceneBuild& b) {
    if (!b.options.contentOnFirstNeed) makeTutorialHints(b.ui, b.g);
}

void buildPauseMenu(SceneBuild& b) {
    GameScene& g = b.g;
    SphereSwitcher* sw = b.switcher();
    UIMainMenu* menu = g.menu.menu;
    b.leaveLevel = [sw, menu] {
        sw->PauseController->Unpause();
        sw->SaveAndStop();
        menu->ReturnToMenu();
    };
    g.pause = BuildPauseMenuPanel(b.ui, b.canvas, b.leaveLevel);
    g.pause.pause->SphereSwitcher = sw;
    menu->UnlockedLevelChanged = [pause = g.pause.pause](int unlocked) { pause->UpdateButtonSprites(unlocked); };
}

// Settings from the menu and from the pause menu, one panel for both; the statistics
// screen from the menu; the rate window's own button in the menu's upper right.
void buildMenuButtons(SceneBuild& b) {
    GameScene& g = b.g;
    WidgetFactory& ui = b.ui;
    std::vector<std::string> linkNames;
    for (const auto& [name, link] : engine::Settings::Current().UrlButtonLinks()) linkNames.push_back(name);
    g.settingsPanel = BuildSettingsPanel(b.scene, *g.canvas, g.settings, linkNames);
    UISettings* settingsPopUp = g.settingsPanel.popUp;
    g.menuSettingsButton = ui.RoundButton("Menu Settings Button", g.menu.root, {1, 0}, {-90, 110}, engine::Icon::Settings,
                                          [settingsPopUp] { settingsPopUp->Open(); });
    g.pauseSettingsButton = ui.RoundButton("Pause Settings Button", g.pause.root, {1, 1}, {-90, -90},
                                           engine::Icon::Settings, [settingsPopUp] { settingsPopUp->Open(); });
    // Under the pause menu's questions, whose backdrops must cover it: a question answered
    // with the settings open over it would act from behind them.
    g.pauseSettingsButton->gameObject().transform().SetSiblingIndex(g.pause.skipPopUp->gameObject().transform().GetSiblingIndex());
    // It comes and goes with the menu, so it takes no tap while the menu closes.
    g.pause.pause->Tweens.push_back(ui.Opening(&g.pauseSettingsButton->gameObject()));
    engine::PanelTween* statsPanel = g.stats.Screen.Panel;
    UIStatitsicsScreen* statsScreen = g.stats.Screen.Screen;
    // An empty screen asks the player to choose before showing anything: open it on the
    // sphere played last (the first one before any play).
    g.menuStatisticsButton = ui.RoundButton("Menu Statistics Button", g.menu.root, {0, 0}, {90, 110},
                                            engine::Icon::Statistics, [statsPanel, statsScreen] {
                                                const bool opening = !statsPanel->isOpen();
                                                statsPanel->toggle();
                                                if (opening) {
                                                    // A stored index out of range (an edited file) falls back to the first.
                                                    const int last = GamePrefs::LastSphere();
                                                    statsScreen->GetStatistics(Levels::Contains(last) ? last : 0);
                                                }
                                            });
    g.rate = BuildRateWindowPanel(b.scene, *g.canvas, g.menu.root);
}

// The developers' frame-time line, bottom centre (hidden unless switched on at start).
void buildFpsDisplay(SceneBuild& b) {
    b.ui.Label("FPS Display", b.canvas, {0.5f, 0}, {0, 30}, {420, 40}, WidgetValues::SmallFont, Palette::Dim(), false, "")
        ->gameObject()
        .AddComponent<FPSDisplay>();
}

// The accessibility switches and their pop-up, opened from the settings. What they change
// lives all over the scene: the spheres' and the help models' looks, the camera, the
// animations, every text.
void buildAccess(SceneBuild& b) {
    GameScene& g = b.g;
    engine::GameObject* owner = b.scene.CreateObject("Access Switches");
    owner->SetActive(false);  // until wired, so activation applies the stored choices to all
    g.access = owner->AddComponent<UIAccessSwitches>();
    g.access->SystemReducesMotion = b.options.systemReducesMotion;
    g.textSize = owner->AddComponent<UITextSize>();
    g.textSize->Roots = {b.canvas};
    g.accessPanel = BuildAccessPanel(b.scene, *g.canvas, *g.access);
    UISettings* accessPopUp = g.accessPanel.popUp;
    g.settingsPanel.accessButton->onClick.AddListener([accessPopUp] { accessPopUp->Open(); });

    struct Look {
        bool marks = false, highContrast = false;
        std::vector<SideLook*> looks;
    };
    auto look = std::make_shared<Look>();
    for (const BuiltSphere& s : g.spheres.ByLevel)
        if (s.look) look->looks.push_back(s.look);
    for (engine::GameObject* model : g.help.helpSpheres)
        if (auto* l = model ? model->GetComponent<SideLook>() : nullptr) look->looks.push_back(l);
    // A sphere or a model made later takes the looks chosen by then.
    b.levels->OnceMade.push_back([look](int, const BuiltSphere& made) {
        if (!made.look) return;
        look->looks.push_back(made.look);
        made.look->Show(look->marks, look->highContrast);
    });
    if (UIHelpButton* help = g.help.controller; help && help->MakeHelpSphere)
        help->MakeHelpSphere = [make = help->MakeHelpSphere, look](int level) {
            engine::GameObject* model = make(level);
            if (auto* l = model ? model->GetComponent<SideLook>() : nullptr) {
                look->looks.push_back(l);
                l->Show(look->marks, look->highContrast);
            }
            return model;
        };
    engine::Camera* camera = g.camera;
    auto show = [look, camera] {
        for (SideLook* l : look->looks) l->Show(look->marks, look->highContrast);
        if (camera)
            camera->backgroundColor =
                look->highContrast ? HighContrastBackground : engine::Color::FromRgb(GameSceneValues::BackgroundRgb);
    };
    g.access->ApplyMarkings = [look, show](bool on) {
        look->marks = on;
        show();
    };
    g.access->ApplyHighContrast = [look, show](bool on) {
        look->highContrast = on;
        show();
    };
    engine::Scene* scene = &b.scene;
    GameAnimator* animator = g.animator;
    g.access->ApplyReducedMotion = [scene, animator](bool on) {
        scene->reduceMotion = on;
        animator->ReducedMotion = on;
    };
    UITextSize* textSize = g.textSize;
    g.access->ApplyLargeText = [textSize](bool on) { textSize->Apply(on ? UITextSize::Large : 1.0f); };
    CameraBehaviour* cameraBehaviour = g.cameraBehaviour;
    g.access->ApplyCameraSpeed = [cameraBehaviour](int speed) {
        cameraBehaviour->SpeedScale = speed == GamePrefs::CameraSlow   ? GameSceneValues::SlowCameraScale
                                      : speed == GamePrefs::CameraFast ? GameSceneValues::FastCameraScale
                                                                       : 1.0f;
    };
    owner->SetActive(true);
}

// Ads on their own canvas above everything; the undo button and the help text with its
// close button move out of the banner's way.
void buildAds(SceneBuild& b) {
    GameScene& g = b.g;
    if (!b.options.ads) return;
    g.ads = AddAds(b.scene, g.canvas, engine::Settings::Current());
    AddBannerOffset(g.hud.undoButton->gameObject());
    AddBannerOffset(*g.help.textPanel, AdsValues::BannerHeight - HelpOverlayValues::TextPanelBottom + HelpOverlayValues::BannerMargin);
}

// The level flow's references, as the editor's would be.
void wireLevelFlow(SceneBuild& b) {
    GameScene& g = b.g;
    SphereSwitcher& s = *g.switcher;
    s.Tutorials[0] = g.tutorial2Colors;
    s.Tutorials[1] = g.tutorial4Colors;
    s.HideWhileScrambling = {&g.hud.timeText->gameObject(), &g.hud.movesText->gameObject()};
    s.GameAnimator = g.animator;
    s.CameraBehaviour = g.cameraBehaviour;
    s.PauseController = g.pause.pause;
    s.SaveLoadController = g.saveLoad;
    s.UIProModeToggle = g.settings.proMode;
    s.UIMainMenu = g.menu.menu;
    g.menu.menu->HUD = g.hud.root;
}

// The presentation's references and editor values; the menu's play control carries the
// button glow: something new waits in the menu.
void wireWinSequence(SceneBuild& b) {
    GameScene& g = b.g;
    GameAnimator& a = *g.animator;
    a.CameraBehaviour = g.cameraBehaviour;
    a.UIMainMenu = g.menu.menu;
    a.UIProModeToggle = g.settings.proMode;
    a.CameraRotationAnchor = &g.rig.anchor->transform();
    a.LightFX = g.lightFX;
    a.AssembledGOsDelay = GameSceneValues::AssembledGOsDelay;
    a.StatisticsDelay = GameSceneValues::StatisticsDelay;
    a.UnlockLabelDelay = GameSceneValues::UnlockLabelDelay;
    a.AssembledSecondRotationSpeed = GameSceneValues::AssembledSecondRotationSpeed;
    a.TimeText = g.hud.timeText;
    a.ProMovesText = g.hud.movesText;
    a.CongratulationsLabel = g.win.congratulations;
    a.ContinueButton = &g.win.continueButton->gameObject();
    a.UnlockLabel = g.win.unlockLabel;
    a.RetryButton = &g.win.retryButton->gameObject();
    a.ShareButton = &g.win.shareButton->gameObject();
    for (int i = 0; i < Levels::Count; ++i) a.UnlockTexts[static_cast<size_t>(i)] = Levels::At(i).UnlockText;
    auto* playGlowImage = b.ui.Picture("Play Glow", &g.menu.play->gameObject(), {0.5f, 0.5f}, {0, 0}, {420, 96},
                                       engine::Icon::None, engine::Color(1.0f, 0.85f, 0.4f, 0.0f));
    a.ButtonGlowAnimation = playGlowImage->gameObject().AddComponent<UIGlowAnimation>();
    a.ButtonGlowAnimation->MinAlpha = MainMenuPanelValues::GlowMinAlpha;
    a.ButtonGlowAnimation->MaxAlpha = MainMenuPanelValues::GlowMaxAlpha;
    a.ButtonGlowAnimation->Speed = MainMenuPanelValues::GlowSpeed;
    a.ButtonGlowAnimation->StepSeconds = MainMenuPanelValues::GlowStepSeconds;
    a.ButtonGlowAnimation->setEnabled(false);
    a.SpheresGlowAnimations = g.menu.glows;
    g.settings.timer->StartAnimationRunning = [animator = g.animator] { return animator->Animating(); };
    for (size_t i = 0; i < Levels::Size; ++i) g.stats.Screen.Screen->SpheresGlowAnimations[i] = g.menu.glows[i];
    g.stats.Screen.Screen->ButtonGlowAnimation = a.ButtonGlowAnimation;
}

// A restored backup: its saved games must fit these spheres; a level being played is left
// the way the pause menu leaves it, and every screen then reads the progress again.
void wireBackup(SceneBuild& b) {
    GameScene& g = b.g;
    SphereSwitcher* sw = g.switcher;
    UIMainMenu* menu = g.menu.menu;
    UIProModeToggle* proMode = g.settings.proMode;
    UIBackupButtons& backup = *g.settingsPanel.backup;
    backup.SavedGameFits = [levels = b.levels](int type, const SphereState& state, std::string& why) {
        const Sphere* sphere = Levels::ContainsType(type) ? levels->Make(type - 1).sphere : nullptr;
        return sphere && sphere->Fits(state, &why);
    };
    backup.BeforeBackUp = [saveLoad = g.saveLoad] { saveLoad->Save(); };
    backup.BeforeRestore = [sw, leave = b.leaveLevel] {
        if (sw->CurrentSphereType != SphereSwitcher::SphereType::None) leave();
    };
    engine::GameObject* switchesObject = g.settings.object;
    backup.AfterRestore = [menu, proMode, animator = g.animator, switchesObject] {
        menu->ReadProgress();
        proMode->ReadSetting();
        animator->ReadGlows();
        // The timer, sound and music owners read their settings as they become active.
        switchesObject->SetActive(false);
        switchesObject->SetActive(true);
        if (UIRateWindow::I) UIRateWindow::I->ReadCounters();
    };
}

// The stage light, the desktop's keys, and the developers' shortcut into a level.
void buildDeveloperAids(SceneBuild& b) {
    GameScene& g = b.g;
    GameObject& game = g.switcher->gameObject();
    auto* stage = game.AddComponent<SphereStage>();
    stage->stage = b.stage;
    stage->switcher = g.switcher;

    auto* keys = game.AddComponent<DesktopKeys>();
    keys->switcher = g.switcher;
    keys->DeveloperKeys = b.options.developerKeys;

    if (b.options.startLevel || b.options.startProposedLevel) {
        auto* dev = b.scene.CreateObject("Developer Start")->AddComponent<DeveloperStart>();
        dev->menu = g.menu.menu;
        if (b.options.startLevel) dev->level = Levels::Index(*b.options.startLevel);
        dev->proposed = b.options.startProposedLevel;
    }
}

// What the scene left for first need: the tutorials' steps (and their levels' spheres)
// before a level is first played from the menu, and the help's models as the help opens
// on each; the other spheres LevelSpheres makes as each is reached. The pieces' clipped
// shapes are kept until then, so nothing is clipped twice.
void deferContent(engine::Scene& scene, GameScene& g, std::shared_ptr<RegionMeshReuse> reuse,
                  std::shared_ptr<LevelSpheres> levels) {
    struct Deferred {
        engine::Scene* scene;
        GameScene parts;  // the references the tutorials are wired to
        std::shared_ptr<RegionMeshReuse> reuse;
        std::shared_ptr<LevelSpheres> levels;
        bool tutorials = false;
        void makeTutorials() {
            if (tutorials) return;
            tutorials = true;
            // The steps stand on the tutorials' levels' spheres.
            for (int level = 0; level < Levels::TutorialCount; ++level) levels->Make(level);
            parts.spheres = levels->Made();
            // Made as the scene loads them, so that each wakes once it is wired.
            const bool ownLoad = !scene->loading();
            if (ownLoad) scene->BeginLoad();
            WidgetFactory ui(*scene, nullptr);
            makeTutorialHints(ui, parts);
            if (ownLoad) scene->EndLoad();
            // Texts made after a text size was chosen take it now.
            if (parts.textSize && parts.textSize->Scale() != 1.0f) parts.textSize->Apply(parts.textSize->Scale());
            release();
        }
        void release() {
            if (!tutorials) return;
            for (engine::GameObject* model : parts.help.controller->HelpSpheres)
                if (!model) return;
            reuse.reset();
        }
    };
    auto deferred = std::make_shared<Deferred>(Deferred{&scene, g, std::move(reuse), std::move(levels)});
    UIHelpButton* help = g.help.controller;
    std::weak_ptr<Deferred> weak = deferred;
    help->MakeHelpSphere = [make = help->MakeHelpSphere, weak](int level) {
        engine::GameObject* model = make(level);
        if (auto d = weak.lock()) {
            d->parts.help.controller->HelpSpheres[static_cast<size_t>(level)] = model;
            d->release();
        }
        return model;
    };
    UIMainMenu* menu = g.menu.menu;
    menu->SwitchToType = [play = menu->SwitchToType, deferred](LevelType type) {
        deferred->makeTutorials();
        play(type);
    };
    g.makeDeferred = [deferred, help] {
        deferred->levels->MakeAll();
        deferred->makeTutorials();
        for (int i = 0; i < Levels::Count; ++i) help->HelpSphere(i);
    };
}

} // namespace

GameScene BuildGameScene(engine::Scene& scene, const GameSceneOptions& options) {
    const bool ownLoad = !scene.loading();
    if (ownLoad) scene.BeginLoad();
    GameScene g;
    SceneBuild b{scene, options, g, WidgetFactory(scene, nullptr), nullptr, nullptr, nullptr, nullptr};
    // The levels' spheres, the tutorials' scratch spheres and the help's models share designs.
    auto reuse = std::make_shared<RegionMeshReuse>();

    // In the order the objects are made: it is the scene's order and the screens' drawing order.
    struct Step {
        const char* name;
        void (*build)(SceneBuild&);
    };
    for (const Step& step : {Step{"scene: spheres, camera, sounds", buildWorld}, Step{"scene: session", buildSession},
                             Step{"scene: canvas", buildCanvas}, Step{"scene: main menu", buildMenu},
                             Step{"scene: play display", buildPlayDisplay}, Step{"scene: win display", buildWinDisplay},
                             Step{"scene: undo button", buildUndoButton}, Step{"scene: help", buildHelp},
                             Step{"scene: tutorials", buildTutorialHints}, Step{"scene: pause menu", buildPauseMenu},
                             Step{"scene: settings, statistics, rate", buildMenuButtons},
                             Step{"scene: frame-time line", buildFpsDisplay}, Step{"scene: accessibility", buildAccess},
                             Step{"scene: ads", buildAds}, Step{"scene: level flow", wireLevelFlow},
                             Step{"scene: win sequence", wireWinSequence}, Step{"scene: backups", wireBackup},
                             Step{"scene: developer aids", buildDeveloperAids}}) {
        step.build(b);
        engine::StartupProfile::Mark(step.name);
    }

    if (options.contentOnFirstNeed) deferContent(scene, g, std::move(reuse), b.levels);

    if (ownLoad) {
        scene.EndLoad();
        g.switcher->HideAllSpheres();
        engine::StartupProfile::Mark("scene: loaded (awake, start)");
    }
    return g;
}

} // namespace content
