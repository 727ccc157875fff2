#pragma once
// Building blocks of the pop-up panels: rectangles, labels, switches and text buttons,
// in canvas units of a 1280-unit-high canvas (36 units read as 18 pixels at 360x640).
#include <string>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"

namespace engine {
class Button;
class GameObject;
class Image;
class PanelTween;
class RectTransform;
class Scene;
class Text;
class Toggle;
}

namespace content::widgets {

inline constexpr engine::Color PanelColor{0.09f, 0.11f, 0.16f, 0.96f};
inline constexpr engine::Color TextColor{0.93f, 0.95f, 1.0f, 1.0f};
inline constexpr engine::Color DimTextColor{0.74f, 0.79f, 0.88f, 1.0f};
inline constexpr engine::Color AccentColor{1.0f, 0.82f, 0.42f, 1.0f};

engine::RectTransform* Rect(engine::GameObject* o, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size);
// The rectangle fills its parent.
engine::RectTransform* Stretch(engine::GameObject* o);

engine::Text* Label(engine::Scene& scene, const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                    engine::Vector2 size, int fontSize, engine::Color color, bool bold, const std::string& text);

// A dark screen behind a pop-up that takes the taps meant for what lies under it.
engine::Image* Backdrop(engine::Scene& scene, engine::GameObject* parent, float alpha = 0.55f);

// A pop-up's card that scales and fades in when activated and out when toggled again.
engine::PanelTween* Card(engine::Scene& scene, engine::GameObject* card, engine::Vector2 size);

struct SwitchRow {
    engine::Toggle* toggle = nullptr;
    engine::Image* box = nullptr;  // greyed with the switch when it is locked
    engine::Text* label = nullptr;
};
// A labelled check box across the card's width; the whole row takes the tap.
SwitchRow Switch(engine::Scene& scene, const std::string& name, engine::GameObject* parent, float y, float width,
                 const std::string& label, const std::string& hint = {});

engine::Button* TextButton(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                           engine::Vector2 position, engine::Vector2 size, const std::string& text, bool primary);

} // namespace content::widgets
