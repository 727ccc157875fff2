#pragma once
// The comfort and access pop-up, opened from the settings: markings, high contrast,
// reduced motion, large text and the camera's speed, and a Done button. It opens over the
// settings and closes back to them.
#include "content/WidgetFactory.h"

class UIAccessSwitches;
class UISettings;
namespace engine {
class Button;
class Canvas;
class GameObject;
class PanelTween;
class Scene;
class Text;
}

namespace content {

struct AccessPanel {
    engine::GameObject* root = nullptr;  // inactive until opened
    UISettings* popUp = nullptr;
    engine::PanelTween* card = nullptr;
    SwitchRow markings, highContrast, reducedMotion, largeText;
    engine::Button* cameraSpeedButton = nullptr;  // each tap: slow, normal, fast, slow...
    engine::Text* cameraSpeedCaption = nullptr;
    engine::Button* doneButton = nullptr;  // also the back key's target while shown
};

// Builds the panel on the canvas, its switches bound to `switches`.
AccessPanel BuildAccessPanel(engine::Scene& scene, engine::Canvas& canvas, UIAccessSwitches& switches);

} // namespace content
