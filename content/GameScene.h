#pragma once
// The game's one scene: the levels' spheres, the camera rig, lights and the win light,
// sounds and music, and the screens (main menu, play display, win display and its
// statistics, help, pause menu, settings, statistics screen, rate window, ads), each made
// by its own builder and wired together here, as a scene file would be.
#include <cstdint>
#include <functional>
#include <optional>

#include "content/AdsContent.h"
#include "content/CameraRig.h"
#include "content/HelpOverlayPanel.h"
#include "content/HudPanel.h"
#include "content/MainMenuPanel.h"
#include "content/PauseMenuPanel.h"
#include "content/RateWindowPanel.h"
#include "content/AccessPanel.h"
#include "content/SettingsPanel.h"
#include "content/SoundsContent.h"
#include "content/SphereBuilder.h"
#include "content/SphereDesign.h"
#include "content/StartAnimation.h"
#include "content/StatisticsScene.h"
#include "content/WinHudPanel.h"

class CameraBehaviour;
class GameAnimator;
class GameSounds;
class SaveLoadController;
class SphereSwitcher;
class Tutorial;
class UIAccessSwitches;
class UIMenuSphere;
class UITextSize;
namespace engine {
class Animator;
class AudioSource;
class Camera;
class Canvas;
class GameObject;
class Scene;
}

namespace content {

class SoundLoader;

struct GameSceneOptions {
    // Turns of the start animation's scramble; 0 starts a level solved.
    int scrambleTurns = StartAnimationValues::DefaultScrambleTurns;
    // A developer shortcut: start this level at once instead of showing the menu.
    std::optional<LevelType> startLevel;
    // Start the menu's proposed level at once (with --scramble alone).
    bool startProposedLevel = false;
    // Interstitials and the banner. The game shows them; scripted runs and tests that are
    // not about ads leave them out, since an ad arrives from its own thread and would land
    // on whichever frame it is ready.
    bool ads = false;
    // F12 makes the sphere report itself solved: for developers, scripts and tests.
    bool developerKeys = false;
    // The sounds are made once the first frame is out (for hosts without threads).
    bool soundsAfterFirstFrame = false;
    // The system asks for less motion: the reduced-motion switch starts on until the
    // player chooses.
    bool systemReducesMotion = false;
    // False where nothing can be heard (no sound device, or sound turned off for the run):
    // the music, by far the largest clip, is not composed.
    bool music = true;
    // The scrambles come from the run's own seed, never from a solve ticket.
    std::optional<uint64_t> scrambleSeed;
    // What the menu does not show is made on first need, so the first frame comes sooner:
    // the levels' spheres as each is first shown, played or checked (the menu's choice
    // before the first frame), the help's model sphere of a level when the help first opens
    // on it, the tutorials' steps when a level is first played. Made then, it is what the
    // scene would have made.
    bool contentOnFirstNeed = false;
};

struct GameScene {
    // The levels' spheres made with the scene (with content on first need, none: see levelSphere).
    BuiltSpheres spheres;
    // A level's sphere, made now if it was left for first need.
    std::function<const BuiltSphere&(int level)> levelSphere;
    SphereSwitcher* switcher = nullptr;
    SaveLoadController* saveLoad = nullptr;
    GameAnimator* animator = nullptr;
    engine::Animator* startAnimation = nullptr;
    Tutorial* tutorial2Colors = nullptr;
    Tutorial* tutorial4Colors = nullptr;
    BuiltCameraRig rig;
    CameraBehaviour* cameraBehaviour = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* lightFX = nullptr;
    SceneSounds audio;
    SoundLoader* soundLoader = nullptr;
    engine::Canvas* canvas = nullptr;
    BuiltMainMenu menu;
    UIMenuSphere* menuSphere = nullptr;
    BuiltHud hud;
    BuiltWinHud win;
    BuiltPauseMenu pause;
    HelpOverlay help;
    StatisticsScene stats;
    SettingsSwitches settings;
    SettingsPanel settingsPanel;
    UIAccessSwitches* access = nullptr;
    UITextSize* textSize = nullptr;
    AccessPanel accessPanel;
    RateWindowPanel rate;
    AdsObjects ads;
    engine::Button* menuStatisticsButton = nullptr;
    engine::Button* menuSettingsButton = nullptr;
    engine::Button* pauseSettingsButton = nullptr;
    // Makes now whatever was left to be made on first need (nothing when all was made with
    // the scene).
    std::function<void()> makeDeferred = [] {};
};

// Editor values of the scene, in one place.
struct GameSceneValues {
    // The reference layout is a 720 x 1280 portrait phone; the canvas scales by whichever
    // side fits the screen less, so every screen shape shows all of it.
    static constexpr float CanvasReferenceWidth = 720.0f;
    static constexpr float CanvasReferenceHeight = 1280.0f;
    static constexpr unsigned BackgroundRgb = CameraRigValues::BackgroundRgb;
    // The win: the light punch reads first, then the buttons, then the statistics and
    // share, then the unlock news, each a beat apart.
    static constexpr float AssembledGOsDelay = 1.0f;
    static constexpr float StatisticsDelay = 2.5f;
    static constexpr float UnlockLabelDelay = 3.0f;
    // Degrees per fixed step (50 a second): a slow showcase turn of 20 degrees a second.
    static constexpr float AssembledSecondRotationSpeed = 0.4f;
    // The camera speed switch: slow turns the view a third as fast, about as far as the ring
    // under a finger turns for the same drag; fast, half as fast again as normal.
    static constexpr float SlowCameraScale = 1.0f / 3.0f;
    static constexpr float FastCameraScale = 1.5f;
};

GameScene BuildGameScene(engine::Scene& scene, const GameSceneOptions& options = {});

} // namespace content
