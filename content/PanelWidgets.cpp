/*
 * Builds pop-up parts from plain scene objects: a function gives an object its rectangle through
 * Rect or Stretch, then adds images, text or input components to it. In the switch and the button
 * the object that reacts is also the one with the full-size image, and what is drawn over it has
 * raycastTarget off, so taps go through to it. Callers get raw pointers back and attach the
 * listeners themselves.
 */
#include "content/PanelWidgets.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/tween/PanelTweenActivator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Toggle.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace content::widgets {

// Both anchors sit on one point, so sizeDelta is the rectangle's real size and not a margin. It
// adds a RectTransform on every call, so give it an object that has none yet.
engine::RectTransform* Rect(GameObject* o, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* r = o->AddComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->sizeDelta = size;
    r->setAnchoredPosition(position);
    return r;
}

engine::RectTransform* Stretch(GameObject* o) {
    auto* r = o->AddComponent<engine::RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    // With the anchors on opposite corners of the parent, a zero sizeDelta means no margin, and
    // the rectangle follows the parent's size.
    r->sizeDelta = {0, 0};
    return r;
}

engine::Text* Label(engine::Scene& scene, const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                    int fontSize, Color color, bool bold, const std::string& text) {
    auto* o = scene.CreateObject(name, parent);
    Rect(o, {0.5f, 0.5f}, position, size);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->alignment = engine::TextAnchor::MiddleCenter;
    // A caption must not catch the tap meant for the button or row it lies on.
    t->raycastTarget = false;
    return t;
}

engine::Image* Backdrop(engine::Scene& scene, GameObject* parent, float alpha) {
    auto* o = scene.CreateObject("Backdrop", parent);
    Stretch(o);
    auto* image = o->AddComponent<engine::Image>();
    image->color = Color(0.0f, 0.0f, 0.0f, alpha);
    return image;
}

// The caller creates the card object and leaves its rectangle to this function. The activator
// needs the tween that sits beside it, hence the order of the two.
engine::PanelTween* Card(engine::Scene& scene, GameObject* card, Vector2 size) {
    Rect(card, {0.5f, 0.5f}, {0, 0}, size);
    auto* back = card->AddComponent<engine::Image>();
    back->color = PanelColor;
    auto* tween = card->AddComponent<engine::PanelTween>();
    tween->animationDuration = 0.3f;
    tween->timeBase = engine::TimeBase::Real;  // opens and closes over a paused game too
    tween->scale.enabled = true;
    // A card 640 wide starts at 512 and grows to its full size while it fades in.
    tween->scale.closed = {0.8f, 0.8f, 1.0f};
    tween->fade.enabled = true;
    card->AddComponent<engine::PanelTweenActivator>()->panel = tween;
    (void)scene;
    return tween;
}

SwitchRow Switch(engine::Scene& scene, const std::string& name, GameObject* parent, float y, float width,
                 const std::string& label, const std::string& hint) {
    SwitchRow row;
    auto* o = scene.CreateObject(name, parent);
    Rect(o, {0.5f, 0.5f}, {0, y}, {width, 104});
    // Nearly transparent, yet it spans the row and is what makes all of it tappable.
    auto* hit = o->AddComponent<engine::Image>();
    hit->color = Color(1, 1, 1, 0.06f);

    auto* boxObj = scene.CreateObject(name + " Box", o);
    // Hung on the row's right edge: 64 wide and centred 58 inside, it covers 90 to 26 units from
    // that edge.
    Rect(boxObj, {1.0f, 0.5f}, {-58, 0}, {64, 64});
    row.box = boxObj->AddComponent<engine::Image>();
    row.box->color = Color::white();
    row.box->raycastTarget = false;
    auto* fill = scene.CreateObject(name + " Fill", boxObj);
    // 52 inside 64 leaves a 6-unit frame of the white box showing.
    Rect(fill, {0.5f, 0.5f}, {0, 0}, {52, 52});
    auto* fillImage = fill->AddComponent<engine::Image>();
    fillImage->color = PanelColor;
    fillImage->raycastTarget = false;
    auto* check = scene.CreateObject(name + " Check", boxObj);
    Rect(check, {0.5f, 0.5f}, {0, 0}, {48, 48});
    auto* checkImage = check->AddComponent<engine::Image>();
    checkImage->icon = engine::Icon::Check;
    checkImage->color = AccentColor;
    checkImage->raycastTarget = false;

    // Keeps 24 units free on the left and 126 on the right. For a width of 560 the text is 410
    // wide, centred at -51, and ends at 154, 36 short of the box.
    const float textWidth = width - 150;
    const float textX = -width / 2 + 24 + textWidth / 2;
    // Alone, the label is centred in the row; with a hint it moves up 16, covering -8 to 40, and
    // the hint takes -43 to -9 below it.
    row.label = Label(scene, name + " Label", o, {textX, hint.empty() ? 0.0f : 16.0f}, {textWidth, 48}, 38, TextColor,
                      true, label);
    row.label->alignment = engine::TextAnchor::MiddleLeft;
    if (!hint.empty()) {
        auto* h = Label(scene, name + " Hint", o, {textX, -26}, {textWidth, 34}, 28, DimTextColor, false, hint);
        h->alignment = engine::TextAnchor::MiddleLeft;
    }

    row.toggle = o->AddComponent<engine::Toggle>();
    // The tick is the toggle's graphic; box and fill are not tied to its state here.
    row.toggle->graphic = checkImage;
    return row;
}

engine::Button* TextButton(engine::Scene& scene, const std::string& name, GameObject* parent, Vector2 position,
                           Vector2 size, const std::string& text, bool primary) {
    auto* o = scene.CreateObject(name, parent);
    Rect(o, {0.5f, 0.5f}, position, size);
    auto* back = o->AddComponent<engine::Image>();
    back->color = primary ? AccentColor : Color(1, 1, 1, 0.14f);
    Label(scene, name + " Label", o, {0, 0}, size, 38, primary ? Color::FromRgb(0x1C2230) : TextColor, true, text);
    return o->AddComponent<engine::Button>();
}

} // namespace content::widgets
