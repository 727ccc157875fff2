#include "content/GameScene.h"

#include <memory>
#include <string>

#include "content/CameraFraming.h"
#include "content/DesktopKeys.h"
#include "content/DeveloperStart.h"
#include "content/FourColorTutorial.h"
#include "content/GameLights.h"
#include "content/MainMenuPanel.h"
#include "content/SoundLoader.h"
#include "content/SphereStage.h"
#include "content/TutorialHintsLayout.h"
#include "content/TwoColorTutorial.h"
#include "content/WidgetFactory.h"
#include "core/Sphere.h"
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
#include "stats/PlayedSphere.h"
#include "stats/Share.h"
#include "stats/UIStatitsicsScreen.h"
#include "stats/StatisticsController.h"
#include "ui/Ads.h"
#include "ui/FPSDisplay.h"
#include "ui/UICancelButton.h"
#include "ui/UIHelpButton.h"
#include "ui/UIGlowAnimation.h"
#include "ui/UIMainMenu.h"
#include "ui/UIProModeToggle.h"
#include "ui/UIRateWindow.h"
#include "ui/UISettings.h"
#include "ui/UITimerToggle.h"

using engine::GameObject;

namespace content {

GameScene BuildGameScene(engine::Scene& scene, const GameSceneOptions& options) {
    const bool ownLoad = !scene.loading();
    if (ownLoad) scene.BeginLoad();
    GameScene g;

    // The spheres wake with the scene (each snapshots its solved arrangement), then hide:
    // the game opens in the menu.
    g.spheres = BuildSpheres(scene);
    g.rig = BuildCameraRig(scene, &g.spheres.Sphere8Colors.object->transform());
    g.cameraBehaviour = g.rig.behaviour;
    g.camera = g.rig.camera;
    const BuiltLights lights = BuildGameLights(scene, g.rig.rig);
    g.lightFX = lights.lightFX;

    // Sound and music; every control under the canvases clicks (the roots are added below).
    g.audio = AddSounds(scene, {}, {}, options.soundsAfterFirstFrame);
    g.soundLoader = g.audio.loader;

    // The session: who plays which sphere, saved games, the presentation.
    auto* game = scene.CreateObject("Game");
    g.switcher = game->AddComponent<SphereSwitcher>();
    AssignSpheres(*g.switcher, g.spheres);
    g.switcher->Scramble = options.scrambleTurns > 0;
    g.saveLoad = game->AddComponent<SaveLoadController>();
    g.saveLoad->SphereSwitcher = g.switcher;
    g.startAnimation = game->AddComponent<engine::Animator>();
    g.animator = game->AddComponent<GameAnimator>();
    BuildStartAnimation(*g.startAnimation, *g.animator, options.scrambleTurns);
    auto* tutorials = scene.CreateObject("Tutorials");
    g.tutorial2Colors = scene.CreateObject("Tutorial 2 Colors", tutorials)->AddComponent<Tutorial>();
    g.tutorial2Colors->sphere = g.spheres.Sphere2Colors.sphere;
    g.tutorial4Colors = scene.CreateObject("Tutorial 4 Colors", tutorials)->AddComponent<Tutorial>();
    g.tutorial4Colors->sphere = g.spheres.Sphere4Colors.sphere;
    scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();

    // The screens, in drawing order: menu, play display with the win display, pause menu.
    auto* canvasObj = scene.CreateObject("Canvas");
    g.canvas = canvasObj->AddComponent<engine::Canvas>();
    g.canvas->referenceWidth = GameSceneValues::CanvasReferenceWidth;
    g.canvas->referenceHeight = GameSceneValues::CanvasReferenceHeight;
    g.audio.uiSounds->ClickRoots.push_back(canvasObj);
    WidgetFactory ui(scene, nullptr);
    SphereSwitcher* sw = g.switcher;
    g.menu = BuildMainMenuPanel(ui, canvasObj);
    g.hud = BuildHudPanel(
        ui, canvasObj,
        [sw] {
            if (sw->PauseController && !GateFlags::Paused) sw->PauseController->Pause();
        },
        [sw] { DesktopKeys::Undo(sw); });
    // The settings' owners come first: the play display's lines are what they switch.
    g.settings = BuildSettingsSwitches(scene, {&g.hud.movesText->gameObject(), &g.hud.timeText->gameObject(),
                                               g.audio.soundObject, g.audio.musicObject});
    UIProModeToggle* proMode = g.settings.proMode;
    auto currentSphere = [sw]() -> Sphere* { return sw->CurrentSphere; };
    proMode->CurrentSphere = currentSphere;
    g.settings.timer->CurrentSphereType = [sw] { return static_cast<int>(sw->CurrentSphereType); };

    g.stats = BuildStatisticsScene(scene, *canvasObj);
    ::Share* share = g.stats.Share;
    g.win = BuildWinHudPanel(ui, g.hud.root,
                             {[sw] { sw->Continue(); }, [sw] { sw->RetryInProMode(); }, [share] { share->ShareScore(); }});
    PlayedSphere::Source = [sw] {
        if (!sw || !sw->CurrentSphere) return PlayedSphere{};
        return PlayedSphere{sw->CurrentSphereType, sw->CurrentSphere->TimeElapsed,
                            sw->CurrentSphere->Rotations};
    };
    // On the backdrop, which is up exactly while the win's statistics are.
    AddStatsMusic(g.stats.WinPanel.Grey->gameObject(), g.audio);
    AddStatsMusic(*g.stats.Screen.Root, g.audio);

    // The undo button is shown exactly while a turn can be undone.
    {
        GameObject& undo = g.hud.undoButton->gameObject();
        auto* cancel = undo.AddComponent<UICancelButton>();
        cancel->CurrentSphere = currentSphere;
        cancel->Tween = ui.Opening(&undo, false);
    }

    CameraBehaviour* camera = g.cameraBehaviour;
    g.help = BuildHelpOverlay(scene, *canvasObj,
                              HelpFlow{currentSphere, [sw] { return static_cast<int>(sw->CurrentSphereType); },
                                       [camera] { camera->OnPause(); }});
    // The overlay stands in for the play display: its clock and buttons, and a tutorial's
    // plate and arrows, would show half under the overlay's panels and over the model.
    g.help.controller->HiddenWhileOpen.push_back(g.hud.root->AddComponent<engine::CanvasGroup>());


    // Tutorials: their arrangements, steps and hints, over the play display.
    {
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

    UIMainMenu* menu = g.menu.menu;
    g.pause = BuildPauseMenuPanel(ui, canvasObj, [sw, menu] {
        sw->PauseController->Unpause();
        sw->SaveAndStop();
        menu->ReturnToMenu();
    });

    // Settings from the menu and from the pause menu, one panel for both; the statistics
    // screen from the menu; the rate window's own button in the menu's upper right.
    std::vector<std::string> linkNames;
    for (const auto& [name, link] : engine::Settings::Current().UrlButtonLinks()) linkNames.push_back(name);
    g.settingsPanel = BuildSettingsPanel(scene, *g.canvas, g.settings, linkNames);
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
    g.menuStatisticsButton = ui.RoundButton("Menu Statistics Button", g.menu.root, {0, 0}, {90, 110},
                                            engine::Icon::Statistics, [statsPanel] { statsPanel->toggle(); });
    g.rate = BuildRateWindowPanel(scene, *g.canvas, g.menu.root);

    // Ads on their own canvas above everything; the undo button and the help text with its
    // close button move out of the banner's way.
    // The developers' frame-time line, bottom centre (hidden unless switched on at start).
    ui.Label("FPS Display", canvasObj, {0.5f, 0}, {0, 30}, {420, 40}, WidgetValues::SmallFont, Palette::Dim(), false, "")
        ->gameObject()
        .AddComponent<FPSDisplay>();

    if (options.ads) {
        g.ads = AddAds(scene, g.canvas, engine::Settings::Current());
        AddBannerOffset(g.hud.undoButton->gameObject());
        AddBannerOffset(*g.help.textPanel, AdsValues::BannerHeight - HelpOverlayValues::TextPanelBottom + HelpOverlayValues::BannerMargin);
    }

    // Wiring, as the editor's references would be.
    SphereSwitcher& s = *g.switcher;
    s.Tutorials[0] = g.tutorial2Colors;
    s.Tutorials[1] = g.tutorial4Colors;
    s.HideWhileScrambling = {&g.hud.timeText->gameObject(), &g.hud.movesText->gameObject()};
    s.GameAnimator = g.animator;
    s.CameraBehaviour = g.cameraBehaviour;
    s.PauseController = g.pause.pause;
    s.SaveLoadController = g.saveLoad;
    s.UIProModeToggle = proMode;
    s.UIMainMenu = menu;
    g.pause.pause->SphereSwitcher = sw;
    menu->HUD = g.hud.root;
    menu->SwitchToType = [sw](LevelType type) { sw->SwitchToType(type); };
    menu->UnlockedLevelChanged = [pause = g.pause.pause](int unlocked) { pause->UpdateButtonSprites(unlocked); };

    GameAnimator& a = *g.animator;
    a.CameraBehaviour = g.cameraBehaviour;
    a.UIMainMenu = menu;
    a.UIProModeToggle = proMode;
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
    // The menu's play control carries the button glow: something new waits in the menu.
    auto* playGlowImage = ui.Picture("Play Glow", &g.menu.play->gameObject(), {0.5f, 0.5f}, {0, 0}, {420, 96},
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

    auto* stage = game->AddComponent<SphereStage>();
    stage->stage = lights.stage;
    stage->switcher = sw;

    auto* keys = game->AddComponent<DesktopKeys>();
    keys->switcher = sw;
    keys->DeveloperKeys = options.developerKeys;

    if (options.startLevel || options.startProposedLevel) {
        auto* dev = scene.CreateObject("Developer Start")->AddComponent<DeveloperStart>();
        dev->menu = menu;
        if (options.startLevel) dev->level = Levels::Index(*options.startLevel);
        dev->proposed = options.startProposedLevel;
    }

    if (ownLoad) {
        scene.EndLoad();
        g.switcher->HideAllSpheres();
    }
    return g;
}

} // namespace content
