#include "content/GameScene.h"

#include <memory>
#include <string>

#include "content/CameraFraming.h"
#include "content/SoundLoader.h"
#include "content/SphereMesher.h"
#include "core/Sphere.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/EventSystem.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/physics/Light.h"
#include "platform/engine/physics/Material.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Toggle.h"
#include "session/CameraBehaviour.h"
#include "session/GameSounds.h"
#include "session/QuickPlay.h"
#include "session/SphereSwitcher.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace content {
namespace {

engine::RectTransform* rect(GameObject* o, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
    auto* r = o->AddComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->sizeDelta = size;
    r->setAnchoredPosition(position);
    return r;
}

engine::Text* label(engine::Scene& scene, const char* name, GameObject* parent, Vector2 anchor, Vector2 position,
                    Vector2 size, int fontSize, Color color, bool bold, const char* text = "") {
    auto* o = scene.CreateObject(name, parent);
    rect(o, anchor, {0.5f, 0.5f}, position, size);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

// A round button: a soft disc that takes the tap, with a white icon on it.
GameObject* roundButton(engine::Scene& scene, const char* name, GameObject* parent, Vector2 anchor, Vector2 position,
                        engine::Icon icon) {
    auto* o = scene.CreateObject(name, parent);
    rect(o, anchor, {0.5f, 0.5f}, position, {112, 112});
    auto* disc = o->AddComponent<engine::Image>();
    disc->icon = engine::Icon::Circle;
    disc->color = Color(1, 1, 1, 0.14f);
    auto* i = scene.CreateObject(std::string(name) + " Icon", o);
    rect(i, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {56, 56});
    auto* img = i->AddComponent<engine::Image>();
    img->icon = icon;
    img->color = Color(1, 1, 1, 0.92f);
    img->raycastTarget = false;
    return o;
}

} // namespace

GameScene BuildGameScene(engine::Scene& scene, const GameSceneOptions& options) {
    const bool ownLoad = !scene.loading();
    if (ownLoad) scene.BeginLoad();
    GameScene g;

    // The sphere, at the world origin.
    g.sphere = BuildSphere(scene, options.sphere);

    // Camera rig: the anchor spins the view in the start animation, the rig orbits under the
    // finger, and the camera sits back along the rig's -z looking at the sphere. The lights
    // ride on the rig so the sphere is always lit from the same side of the screen.
    g.cameraRotationAnchor = scene.CreateObject("Camera Rotation Anchor");
    auto* rig = scene.CreateObject("Camera Rig", g.cameraRotationAnchor);
    auto* camObj = scene.CreateObject("Main Camera", rig);
    g.camera = camObj->AddComponent<engine::Camera>();
    g.camera->fieldOfView = GameSceneValues::CameraFieldOfView;
    g.camera->backgroundColor = Color::FromRgb(GameSceneValues::BackgroundRgb);
    g.camera->bloom.enabled = false;
    auto* framing = camObj->AddComponent<CameraFraming>();
    camObj->transform().setLocalPosition({0, 0, -CameraFraming::DistanceFor(g.camera->fieldOfView, 9.0f / 16.0f,
                                                                            framing->Radius, framing->Fill)});
    g.cameraBehaviour = rig->AddComponent<CameraBehaviour>();
    g.cameraBehaviour->Target = g.sphere.object ? &g.sphere.object->transform() : nullptr;

    auto* key = scene.CreateObject("Key Light", rig);
    key->transform().setLocalEulerAngles({35, 30, 0});  // from the upper left, in front
    auto* keyLight = key->AddComponent<engine::Light>();
    keyLight->color = Color::FromRgb(0xFFF4E6);
    keyLight->intensity = 1.05f;
    auto* fill = scene.CreateObject("Fill Light", rig);
    fill->transform().setLocalEulerAngles({-20, -50, 0});
    auto* fillLight = fill->AddComponent<engine::Light>();
    fillLight->color = Color::FromRgb(0xBFD4FF);
    fillLight->intensity = 0.35f;

    // The win light: a glowing halo around the sphere, off until a win.
    g.lightFX = scene.CreateObject("LightFX");
    auto* fxRenderer = g.lightFX->AddComponent<engine::MeshRenderer>();
    fxRenderer->mesh = MeshSphere(1.5f, 24, 48);
    fxRenderer->material = std::make_shared<engine::Material>(Color(1.0f, 0.86f, 0.55f, 0.5f), engine::ShaderKind::Glow);
    g.lightFX->SetActive(false);

    // Game state holders.
    auto* game = scene.CreateObject("Game");
    g.switcher = game->AddComponent<SphereSwitcher>();
    g.switcher->CurrentSphere = g.sphere.sphere;
    g.switcher->CurrentSphereType = static_cast<SphereSwitcher::SphereType>(options.sphere);
    scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();

    // Sound and music; the sound toggle switches these objects, as the settings will.
    auto* sounds = scene.CreateObject("Sounds");
    g.sounds = sounds->AddComponent<GameSounds>();
    auto* win = scene.CreateObject("Win Sound", sounds);
    g.winSource = win->AddComponent<engine::AudioSource>();
    g.winSource->playOnAwake = false;
    auto* click = scene.CreateObject("UI Sounds", sounds);
    g.clickSource = click->AddComponent<engine::AudioSource>();
    g.clickSource->playOnAwake = false;
    auto* music = scene.CreateObject("Music");
    g.music = music->AddComponent<engine::AudioSource>();
    g.music->loop = true;
    g.music->playOnAwake = true;
    g.music->setVolume(GameSceneValues::MusicVolume);
    g.soundLoader = sounds->AddComponent<SoundLoader>();
    g.soundLoader->sounds = g.sounds;
    g.soundLoader->winSource = g.winSource;
    g.soundLoader->clickSource = g.clickSource;
    g.soundLoader->musicSource = g.music;
    g.soundLoader->Begin();

    // The play display.
    auto* canvasObj = scene.CreateObject("Canvas");
    g.canvas = canvasObj->AddComponent<engine::Canvas>();
    g.canvas->referenceHeight = GameSceneValues::CanvasReferenceHeight;
    const Color soft = Color(1, 1, 1, 0.9f), dim = Color(0.78f, 0.82f, 0.9f, 0.75f);
    g.timeText = label(scene, "TimeText", canvasObj, {0.5f, 1.0f}, {0, -80}, {400, 80}, 52, soft, true, "00:00");
    g.movesText = label(scene, "ProMovesText", canvasObj, {0.5f, 1.0f}, {0, -138}, {400, 44}, 26, dim, false, "0 moves");
    label(scene, "Hint", canvasObj, {0.5f, 0.0f}, {0, 190}, {680, 36}, 21, Color(0.78f, 0.82f, 0.9f, 0.5f), false,
          "Drag a ring to turn it, or beside the sphere to look around");

    auto* undo = roundButton(scene, "Undo Button", canvasObj, {0.0f, 0.0f}, {110, 100}, engine::Icon::Undo);
    g.undoButton = undo->AddComponent<engine::Button>();
    auto* again = roundButton(scene, "New Game Button", canvasObj, {1.0f, 0.0f}, {-110, 100}, engine::Icon::Play);
    g.newGameButton = again->AddComponent<engine::Button>();
    auto* soundObj = roundButton(scene, "Sound Toggle", canvasObj, {0.5f, 0.0f}, {0, 100}, engine::Icon::Sound);
    g.soundToggle = soundObj->AddComponent<engine::Toggle>();
    // The icon stays and changes to a muted speaker when off, rather than vanishing.
    engine::Image* soundIcon = soundObj->transform().GetChild(0)->gameObject().GetComponent<engine::Image>();
    g.soundToggle->SetIsOnWithoutNotify(true);

    auto* panel = scene.CreateObject("Solved Panel", canvasObj);
    rect(panel, {0.5f, 1.0f}, {0.5f, 0.5f}, {0, -300}, {520, 170});
    auto* panelBack = panel->AddComponent<engine::Image>();
    panelBack->color = Color(0.07f, 0.09f, 0.13f, 0.82f);
    panelBack->raycastTarget = false;
    label(scene, "Solved Title", panel, {0.5f, 0.5f}, {0, 26}, {480, 70}, 48, Color::FromRgb(0xFFE08A), true, "Solved!");
    label(scene, "Solved Hint", panel, {0.5f, 0.5f}, {0, -40}, {480, 40}, 24, dim, false, "Tap play for a new scramble");
    g.solvedPanel = panel->AddComponent<engine::PanelTween>();
    g.solvedPanel->animationDuration = 0.45f;
    g.solvedPanel->scale.enabled = true;
    g.solvedPanel->scale.closed = {0.6f, 0.6f, 1.0f};
    g.solvedPanel->rotation.enabled = true;
    g.solvedPanel->rotation.closed = {0, 0, -8};
    g.solvedPanel->fade.enabled = true;
    g.solvedPanel->movement.enabled = true;
    g.solvedPanel->movement.relative = true;
    g.solvedPanel->movement.closed = {0, 120};
    g.solvedPanel->movement.open = {0, 0};

    // The interim play flow.
    g.play = game->AddComponent<QuickPlay>();
    g.play->sphere = g.sphere.sphere;
    g.play->cameraBehaviour = g.cameraBehaviour;
    g.play->ScrambleTurns = options.scrambleTurns;
    g.play->TimeText = g.timeText;
    g.play->MovesText = g.movesText;
    g.play->SolvedPanel = g.solvedPanel;
    g.play->LightFX = g.lightFX;
    g.play->WinSource = g.winSource;

    QuickPlay* play = g.play;
    engine::AudioSource* clickSource = g.clickSource;
    GameObject* musicObj = music;
    g.undoButton->onClick.AddListener([play, clickSource] {
        if (clickSource->clip) clickSource->PlayOneShot(clickSource->clip);
        play->Undo();
    });
    g.newGameButton->onClick.AddListener([play, clickSource] {
        if (clickSource->clip) clickSource->PlayOneShot(clickSource->clip);
        play->NewGame();
    });
    g.soundToggle->onValueChanged.AddListener([sounds, musicObj, clickSource, soundIcon](bool on) {
        soundIcon->icon = on ? engine::Icon::Sound : engine::Icon::SoundOff;
        sounds->SetActive(on);
        musicObj->SetActive(on);
        if (on && clickSource->clip) clickSource->PlayOneShot(clickSource->clip);
    });

    if (ownLoad) scene.EndLoad();
    return g;
}

} // namespace content
