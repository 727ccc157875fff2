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
class Toggle;
}

namespace content {

struct Palette {
    static engine::Color Text() { return {1, 1, 1, 0.94f}; }
    static engine::Color Dim() { return {0.78f, 0.82f, 0.9f, 0.8f}; }
    static engine::Color Gold() { return engine::Color::FromRgb(0xFFE08A); }
    static engine::Color Plate() { return {0.07f, 0.09f, 0.13f, 0.9f}; }
    // Under a label over the sphere: darker than a card, so its words stand out most.
    static constexpr engine::Color LabelPlate() { return {0.07f, 0.09f, 0.13f, 1.0f}; }
    static engine::Color ButtonFace() { return {1, 1, 1, 0.14f}; }
    static engine::Color Accent() { return engine::Color::FromRgb(0x3B82C4); }
    // The settings and rate pop-up cards: a bluer plate with a warm accent.
    // Opaque: a pop-up opens over the pause menu, whose texts must not show through.
    static constexpr engine::Color CardFace() { return {0.09f, 0.11f, 0.16f, 1.0f}; }
    static constexpr engine::Color CardText() { return {0.93f, 0.95f, 1.0f, 1.0f}; }
    static constexpr engine::Color CardDimText() { return {0.74f, 0.79f, 0.88f, 1.0f}; }
    static constexpr engine::Color CardAccent() { return {1.0f, 0.82f, 0.42f, 1.0f}; }
};

// A labelled check box made by WidgetFactory::Switch.
struct SwitchRow {
    engine::Toggle* toggle = nullptr;
    engine::Image* box = nullptr;  // greyed with the switch when it is locked
    engine::Text* label = nullptr;
};

// The depth of a raised card, in canvas units (see STYLE.md).
struct CardValues {
    static constexpr float ShadowMargin = 32.0f;  // the blur's reach past the card's edges
    static constexpr float ShadowDrop = 12.0f;    // light from above: the shadow falls below
    static constexpr float ShadowAlpha = 0.6f;
};

struct WidgetValues {
    // 28 units is 14 pixels on the smallest supported screen (360 x 640), the least that
    // still reads comfortably on a phone.
    static constexpr int SmallFont = 28;
    static constexpr int BodyFont = 32;
    static constexpr int ButtonFont = 36;
    static constexpr int HeadingFont = 44;
    static constexpr int TitleFont = 56;
    static constexpr float Grid = 8.0f;  // every margin and gap is a whole number of these
    static constexpr float PlatePadding = 3 * Grid;  // a text on its own plate keeps clear of its edges
    static constexpr float RoundButtonSize = 112.0f;  // a fingertip and a margin
    static constexpr float TextButtonHeight = 96.0f;
    static constexpr float PanelOpenSeconds = 0.35f;  // quick, but long enough to follow
    // A panel rises this far as it opens: far enough to be seen coming, not to be chased.
    static constexpr float PanelRise = 12 * Grid;
};

class WidgetFactory {
public:
    // Button taps play the click on this source, when it has a clip.
    WidgetFactory(engine::Scene& scene, engine::AudioSource* click) : scene_(scene), click_(click) {}

    engine::Scene& scene() const { return scene_; }

    // Lays `o` out in its parent: anchors, pivot, anchored position and size.
    static engine::RectTransform* Place(engine::GameObject* o, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                        engine::Vector2 pivot, engine::Vector2 position, engine::Vector2 size);
    engine::GameObject* Object(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size);
    // A rectangle stretched over its whole parent.
    engine::GameObject* FullScreen(const std::string& name, engine::GameObject* parent);
    // A tinted image over the whole screen that takes the taps meant for what lies under it.
    // It reaches well past the edges, where the plate's rounded corners cannot be seen.
    engine::Image* Shade(const std::string& name, engine::GameObject* parent, engine::Color color);
    // A dark screen behind a pop-up card that takes the taps meant for what lies under it.
    engine::Image* Backdrop(engine::GameObject* parent, float alpha = 0.55f);
    // Gives `card` the raised look of the game's cards: an opaque face lit from above and,
    // with `shadow`, a soft shadow under it, both drawn beneath what the card holds. The
    // card's own image, if it has one, stays only to take taps and is no longer drawn.
    static void Raise(engine::GameObject* card, engine::Color face, bool shadow = true);
    // A plain rectangle of one colour over the object's own rectangle.
    static engine::Image* Fill(engine::GameObject* o, engine::Color color);
    engine::Image* Picture(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor, engine::Vector2 position,
                           engine::Vector2 size, engine::Icon icon, engine::Color color);
    // Text over `o`'s own rectangle, centred, letting taps through.
    static engine::Text* TextOn(engine::GameObject* o, int fontSize, engine::Color color, bool bold,
                                const std::string& text = "");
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
    // A pop-up card's own plate and button (no click sound: the pop-up wires its taps).
    engine::Button* CardButton(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                               engine::Vector2 size, const std::string& caption, bool primary, int fontSize = 38);
    // A labelled check box across a card's width; the whole row takes the tap.
    SwitchRow Switch(const std::string& name, engine::GameObject* parent, float y, float width,
                     const std::string& label, const std::string& hint = {});
    // A pale statistics button with a caption, or an icon when the caption is empty.
    engine::Button* PanelButton(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                                engine::Vector2 size, const std::string& caption,
                                engine::Icon icon = engine::Icon::None);
    // The loading spinner: three dots of fading strength round a circle of `size`, which
    // UILoading turns an eighth at a time while the spinner's object is active.
    engine::GameObject* Spinner(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                                engine::Vector2 position, float size, engine::Color color);
    // A pop-up card of `size` that scales and fades in when activated and out when toggled again.
    static engine::PanelTween* Card(engine::GameObject* card, engine::Vector2 size);
    // Fades in and rises by `rise` each time its object is activated.
    static engine::PanelTween* Reveal(engine::GameObject* o, float seconds, float rise);
    // The panel opens when its object becomes active, from a little below and smaller.
    // With `everyActivation` it opens anew each time it is shown and is simply hidden;
    // without, the next toggle closes it (pop-ups, the pause panel).
    engine::PanelTween* Opening(engine::GameObject* panel, bool everyActivation = false);
    // A question with a yes and a no answer; both close it, yes then runs `onYes`. The back
    // key answers no.
    UISettings* PopUp(const std::string& name, engine::GameObject* parent, const std::string& question,
                      const std::string& yes, const std::string& no, std::function<void()> onYes,
                      std::function<void()> onNo = {});

private:
    void bind(engine::Button* b, std::function<void()> onClick);

    engine::Scene& scene_;
    engine::AudioSource* click_;
};

} // namespace content
