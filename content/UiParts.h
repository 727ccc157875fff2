#pragma once
// Small builders for the user-interface objects of the statistics panels.
#include <string>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/widgets/Icon.h"

namespace engine {
class Button;
class GameObject;
class Image;
class PanelTween;
class RectTransform;
class Text;
} // namespace engine

namespace content::ui {

engine::RectTransform* Rect(engine::GameObject* o, engine::Vector2 anchor, engine::Vector2 position,
                            engine::Vector2 size);
// Stretched over the whole parent.
engine::RectTransform* FullRect(engine::GameObject* o);
engine::GameObject* Node(engine::GameObject* parent, const std::string& name, engine::Vector2 position,
                         engine::Vector2 size);
engine::Text* Label(engine::GameObject* parent, const std::string& name, engine::Vector2 position,
                    engine::Vector2 size, int fontSize, engine::Color color, bool bold, const std::string& text = "");
engine::Image* Panel(engine::GameObject* o, engine::Color color);
// A rounded button with a caption, or an icon when the caption is empty.
engine::Button* TextButton(engine::GameObject* parent, const std::string& name, engine::Vector2 position,
                           engine::Vector2 size, const std::string& caption, engine::Icon icon = engine::Icon::None);
// Fades in and rises by `rise` each time its object is activated.
engine::PanelTween* RevealOnActivation(engine::GameObject* o, float seconds, float rise);

} // namespace content::ui
