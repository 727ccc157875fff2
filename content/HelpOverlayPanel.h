#pragma once
// The help overlay: its button, the panels that explain the level being played, the
// demonstration of a drag, and one model sphere per level that comes down into the real
// sphere's place. Built while the scene loads; the level flow is reached only through the
// functions handed in, so the overlay works with any flow that can answer them.
#include <array>
#include <functional>

#include "core/Levels.h"
#include "platform/engine/math/Vector3.h"

class Sphere;
class UIHelpButton;
class UIHelpDragDemo;
class UIHelpPages;
namespace engine {
class Button;
class GameObject;
class PanelTween;
class Scene;
class Text;
class Transform;
}

namespace content {

struct HelpFlow {
    std::function<Sphere*()> currentSphere;  // the sphere being played, none in the menu
    std::function<int()> currentSphereType;  // 1..3, 0 in the menu
    std::function<void()> pauseCamera;       // the camera forgets its touch
};

struct HelpOverlay {
    UIHelpButton* controller = nullptr;
    engine::Button* helpButton = nullptr;
    engine::PanelTween* helpButtonTween = nullptr;
    engine::GameObject* help = nullptr;  // the overlay's root, inactive while closed
    engine::GameObject* titlePanel = nullptr;
    engine::GameObject* textPanel = nullptr;  // the explanation and the close button, at the bottom
    engine::Button* closeButton = nullptr;
    // Null where left to be made on first need: the controller's HelpSphere makes it.
    std::array<engine::GameObject*, Levels::Size> helpSpheres{};
    std::array<engine::Text*, Levels::Size> titles{};
    std::array<engine::Text*, Levels::Size> bodies{};
    UIHelpPages* pages = nullptr;
    UIHelpDragDemo* dragDemo = nullptr;
};

struct HelpOverlayValues {
    static constexpr float PanelSeconds = 0.45f;     // the panels' opening, on real time
    static constexpr float HelpSphereSpin = 14.0f;   // degrees per real second
    static constexpr float TextPanelBottom = 30.0f;  // the text panel's margin from the screen's foot
    // Above a banner the text panel keeps only this much margin: every unit it rises hides
    // more of the model sphere on a small phone.
    static constexpr float BannerMargin = 12.0f;
};

// `canvas` is the play screen's canvas; `sphereAnchor` is where the real spheres stand
// (the world origin when null). With `modelsOnFirstNeed` each model sphere is made the
// first time the overlay opens on its level, the same as it would have been made here.
HelpOverlay BuildHelpOverlay(engine::Scene& scene, engine::GameObject& canvas, const HelpFlow& flow,
                             engine::Transform* sphereAnchor = nullptr, bool modelsOnFirstNeed = false);

} // namespace content
