#pragma once
// The scene the game opens on: one sphere, the camera rig that orbits it, lights, the
// win light effect, sounds and music, and the play display with its buttons. Built in
// one scene load, as a scene file would be.
#include "content/SphereBuilder.h"
#include "content/SphereDesign.h"

class CameraBehaviour;
class GameSounds;
class QuickPlay;
class SphereSwitcher;
namespace engine {
class AudioSource;
class Button;
class Camera;
class Canvas;
class GameObject;
class PanelTween;
class Scene;
class Text;
class Toggle;
}

namespace content {

class SoundLoader;

struct GameSceneOptions {
    SphereKind sphere = SphereKind::EightColors;
    int scrambleTurns = 20;
};

struct GameScene {
    BuiltSphere sphere;
    SphereSwitcher* switcher = nullptr;
    QuickPlay* play = nullptr;
    engine::GameObject* cameraRotationAnchor = nullptr;
    CameraBehaviour* cameraBehaviour = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* lightFX = nullptr;
    GameSounds* sounds = nullptr;
    engine::AudioSource* winSource = nullptr;
    engine::AudioSource* music = nullptr;
    engine::AudioSource* clickSource = nullptr;
    SoundLoader* soundLoader = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::Text* timeText = nullptr;
    engine::Text* movesText = nullptr;
    engine::Button* undoButton = nullptr;
    engine::Button* newGameButton = nullptr;
    engine::Toggle* soundToggle = nullptr;
    engine::PanelTween* solvedPanel = nullptr;
};

// Editor values of the scene, in one place.
struct GameSceneValues {
    static constexpr float CanvasReferenceHeight = 1280.0f;
    static constexpr float CameraFieldOfView = 40.0f;
    static constexpr unsigned BackgroundRgb = 0x1C2230;  // a calm slate blue
    static constexpr float MusicVolume = 0.5f;
};

GameScene BuildGameScene(engine::Scene& scene, const GameSceneOptions& options = {});

} // namespace content
