/*
 * Assembles user-interface objects from engine components, so that a caller gets a laid-out object
 * from one call. Node creates a child and gives it a rectangle through Rect; Label and TextButton
 * start from Node and add text, images or a button. Rect, FullRect, Panel and RevealOnActivation
 * work on an object the caller already has, and they add a component without looking for an
 * existing one.
 */
#include "content/UiParts.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/tween/PanelTweenActivator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace content::ui {

engine::RectTransform* Rect(GameObject* o, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* r = o->AddComponent<engine::RectTransform>();
    // With both anchors on one point, sizeDelta is the size itself and does not depend on the
    // parent's size.
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = {0.5f, 0.5f};
    r->sizeDelta = size;
    r->setAnchoredPosition(position);
    return r;
}

engine::RectTransform* FullRect(GameObject* o) {
    auto* r = o->AddComponent<engine::RectTransform>();
    r->anchorMin = {0.0f, 0.0f};
    r->anchorMax = {1.0f, 1.0f};
    // The anchors span the parent, so sizeDelta is what is added to the parent's size: zero
    // matches it exactly.
    r->sizeDelta = {0.0f, 0.0f};
    r->setAnchoredPosition({0.0f, 0.0f});
    return r;
}

GameObject* Node(GameObject* parent, const std::string& name, Vector2 position, Vector2 size) {
    GameObject* o = parent->scene().CreateObject(name, parent);
    Rect(o, {0.5f, 0.5f}, position, size);
    return o;
}

engine::Text* Label(GameObject* parent, const std::string& name, Vector2 position, Vector2 size, int fontSize,
                    Color color, bool bold, const std::string& text) {
    GameObject* o = Node(parent, name, position, size);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->alignment = engine::TextAnchor::MiddleCenter;
    // A caption covers its whole button, so it must let taps through to the button beneath.
    t->raycastTarget = false;
    return t;
}

engine::Image* Panel(GameObject* o, Color color) {
    auto* image = o->AddComponent<engine::Image>();
    image->color = color;
    return image;
}

engine::Button* TextButton(GameObject* parent, const std::string& name, Vector2 position, Vector2 size,
                           const std::string& caption, engine::Icon icon) {
    GameObject* o = Node(parent, name, position, size);
    Panel(o, Color(1.0f, 1.0f, 1.0f, 0.16f));
    auto* button = o->AddComponent<engine::Button>();
    if (!caption.empty()) {
        Label(o, name + " Caption", {0.0f, 0.0f}, size, 30, Color(1.0f, 1.0f, 1.0f, 0.95f), true, caption);
    } else {
        // The icon is a square sized by the button's height alone: a height of 80 gives 44 by 44.
        GameObject* i = Node(o, name + " Icon", {0.0f, 0.0f}, {size.y * 0.55f, size.y * 0.55f});
        auto* image = Panel(i, Color(1.0f, 1.0f, 1.0f, 0.92f));
        image->icon = icon;
        image->raycastTarget = false;
    }
    return button;
}

engine::PanelTween* RevealOnActivation(GameObject* o, float seconds, float rise) {
    auto* tween = o->AddComponent<engine::PanelTween>();
    tween->animationDuration = seconds;
    tween->fade.enabled = true;
    tween->movement.enabled = true;
    tween->movement.relative = true;
    // The offset counts from the object's own place: a rise of 40 starts it 40 units lower and
    // ends it where it was laid out.
    tween->movement.closed = {0.0f, -rise};
    tween->movement.open = {0.0f, 0.0f};
    auto* activator = o->AddComponent<engine::PanelTweenActivator>();
    activator->panel = tween;
    activator->alwaysOpen = true;
    return tween;
}

} // namespace content::ui
