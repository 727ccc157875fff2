#pragma once
// The few widget shapes every screen is made of, so the screens share one look: labels,
// round icon buttons, wide text buttons, panels that open and close with a PanelTween, and
// confirmation pop-ups. Sizes are canvas units of the 720 x 1280 reference layout.
#include <functional>
#include <string>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/widgets/Icon.h"

class UISettings;
namespace engine {
class AudioSource;
class Button;
class GameObject;
class Image;
class PanelTween;
class RectTransform;
class Scene;
class Text;
}

namespace content {

struct Palette {
    static engine::Color Text() { return {1, 1, 1, 0.94f}; }
    static engine::Color Dim() { return {0.78f, 0.82f, 0.9f, 0.8f}; }
    static engine::Color Gold() { return engine::Color::FromRgb(0xFFE08A); }
    static engine::Color Plate() { return {0.07f, 0.09f, 0.13f, 0.9f}; }
    static engine::Color ButtonFace() { return {1, 1, 1, 0.14f}; }
    static engine::Color Accent() { return engine::Color::FromRgb(0x3B82C4); }
};

struct WidgetValues {
    // 28 units is 14 pixels on the smallest supported screen (360 x 640), the least that
    // still reads comfortably on a phone.
    static constexpr int SmallFont = 28;
    static constexpr int BodyFont = 32;
    static constexpr int ButtonFont = 36;
    static constexpr int TitleFont = 56;
    static constexpr float RoundButtonSize = 112.0f;  // a fingertip and a margin
    static constexpr float TextButtonHeight = 96.0f;
    static constexpr float PanelOpenSeconds = 0.35f;  // quick, but long enough to follow
};

class WidgetFactory {
public:
    // Button taps play the click on this source, when it has a clip.
    WidgetFactory(engine::Scene& scene, engine::AudioSource* click) : scene_(scene), click_(click) {}

    engine::Scene& scene() const { return scene_; }

    engine::GameObject* Object(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size);
    // A rectangle stretched over its whole parent.
    engine::GameObject* FullScreen(const std::string& name, engine::GameObject* parent);
    // A tinted image over the whole screen that takes the taps meant for what lies under it.
    // It reaches well past the edges, where the plate's rounded corners cannot be seen.
    engine::Image* Shade(const std::string& name, engine::GameObject* parent, engine::Color color);
    engine::Image* Picture(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor, engine::Vector2 position,
                           engine::Vector2 size, engine::Icon icon, engine::Color color);
    engine::Text* Label(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor, engine::Vector2 position,
                        engine::Vector2 size, int fontSize, engine::Color color, bool bold, const std::string& text = "");
    // A label on a dark plate of its own size, readable over the sphere.
    engine::Text* PlatedLabel(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                              engine::Vector2 position, engine::Vector2 size, int fontSize, engine::Color color,
                              const std::string& text = "");
    // A disc with an icon on it.
    engine::Button* RoundButton(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                                engine::Vector2 position, engine::Icon icon, std::function<void()> onClick);
    // A wide plate with a caption (and an icon on its left when one is given).
    engine::Button* TextButton(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                               engine::Vector2 position, float width, const std::string& caption, engine::Icon icon,
                               engine::Color face, std::function<void()> onClick);
    // The panel opens when its object becomes active, from a little below and smaller.
    // With `everyActivation` it opens anew each time it is shown and is simply hidden;
    // without, the next toggle closes it (pop-ups, the pause panel).
    engine::PanelTween* Opening(engine::GameObject* panel, bool everyActivation = false);
    // A question with a yes and a no answer; both close it, yes then runs `onYes`.
    UISettings* PopUp(const std::string& name, engine::GameObject* parent, const std::string& question,
                      const std::string& yes, const std::string& no, std::function<void()> onYes,
                      std::function<void()> onNo = {});

private:
    void bind(engine::Button* b, std::function<void()> onClick);

    engine::Scene& scene_;
    engine::AudioSource* click_;
};

} // namespace content
