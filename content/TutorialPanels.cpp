/*
 * Makes the hint objects of a tutorial from a few widgets and returns them inactive, for the
 * tutorial to switch on. Arrows and pointers share one chevron helper, which turns a single icon
 * to the wanted direction. A drag arrow is a row of chevrons under one root, while a turn arrow
 * puts one chevron beside a hub and lets a component spin the root. Apart from the text plates,
 * the hint images are set to ignore touches.
 */
#include "content/TutorialPanels.h"

#include <cmath>

#include "content/WidgetFactory.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "ui/UITutorialCrossArrow.h"

using engine::GameObject;
using engine::Vector2;

namespace content {

namespace {

constexpr Vector2 Centre{0.5f, 0.5f};

engine::Color hintColor() { return Palette::Gold(); }

// Hints never take a touch meant for the sphere or a button.
engine::Image* chevron(WidgetFactory& ui, GameObject* parent, const std::string& name, Vector2 anchor, Vector2 at,
                       float degrees) {
    const float s = TutorialPanelValues::ChevronSize;
    engine::Image* img = ui.Picture(name, parent, anchor, at, {s, s}, engine::Icon::Next, hintColor());
    img->raycastTarget = false;
    // The icon points right when unturned, so 90 degrees points up and -90 down.
    img->transform().setLocalEulerAngles({0.0f, 0.0f, degrees});
    return img;
}

} // namespace

GameObject* TutorialText(WidgetFactory& ui, GameObject* parent, const std::string& name, const std::string& text,
                         bool tweened) {
    engine::Text* label = ui.PlatedLabel(name, parent, {0.5f, 1.0f}, {0.0f, TutorialPanelValues::TextTop},
                                         {TutorialPanelValues::TextWidth, TutorialPanelValues::TextHeight},
                                         WidgetValues::BodyFont, Palette::Text(), text);
    GameObject* o = &label->gameObject();
    o->SetActive(false);
    // An untweened plate is finished here, with no PanelTween on it; code that opens or closes a
    // plate through its tween must ask for a tweened one.
    if (!tweened) return o;
    auto* tween = o->AddComponent<engine::PanelTween>();
    tween->animationDuration = TutorialPanelValues::TextCloseSeconds;
    // The tutorial waits for it on game time, so a pause holds both.
    tween->timeBase = engine::TimeBase::Game;
    tween->fade.enabled = true;
    tween->movement.enabled = true;
    // The offsets below count from the plate's laid-out place: it opens by sliding down 40 units
    // into it and closes by sliding up again.
    tween->movement.relative = true;
    tween->movement.closed = {0, 40};
    tween->movement.open = {0, 0};
    return o;
}

GameObject* DragArrow(WidgetFactory& ui, GameObject* parent, const std::string& name, Vector2 from, Vector2 to) {
    GameObject* root = ui.Object(name, parent, Centre, {0, 0}, {0, 0});
    const Vector2 d{to.x - from.x, to.y - from.y};
    // Angle of the drag, counterclockwise from the right. From (0, 100) to (0, -100) the
    // difference is (0, -200), which gives -90: the chevrons point down.
    const float degrees = std::atan2(d.y, d.x) * engine::Mathf::Rad2Deg;
    const int n = TutorialPanelValues::Chevrons;
    for (int i = 0; i < n; ++i) {
        // Chevrons sit at the middle of equal shares of the way, not at its ends. With three, t is
        // 1/6, 1/2 and 5/6, so a drag from y 100 to -100 puts them at about 67, 0 and -67.
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        chevron(ui, root, name + " " + std::to_string(i + 1), Centre, {from.x + d.x * t, from.y + d.y * t}, degrees);
    }
    root->SetActive(false);
    return root;
}

GameObject* TurnArrow(WidgetFactory& ui, GameObject* parent, const std::string& name, Vector2 centre, bool clockwise) {
    // The root sits on the circle's centre with no size of its own, so spinning it carries the
    // chevron round that point.
    GameObject* root = ui.Object(name, parent, Centre, centre, {0, 0});
    // The first child stays upright: the hub. The chevron rides round it, tangent to the
    // circle, so it shows which way the ring goes.
    engine::Image* hub = ui.Picture(name + " Hub", root, Centre, {0, 0}, {36, 36}, engine::Icon::Circle, hintColor());
    hub->raycastTarget = false;
    const float r = TutorialPanelValues::TurnArrowRadius;
    // The chevron starts right of the hub, where a clockwise turn moves downwards, hence -90. The
    // speed below takes the same sign; flipping just one of them would make the chevron travel
    // backwards.
    chevron(ui, root, name + " Head", Centre, {r, 0}, clockwise ? -90.0f : 90.0f);
    auto* spin = root->AddComponent<UITutorialCrossArrow>();
    spin->RotationSpeed = clockwise ? -TutorialPanelValues::TurnArrowSpeed : TutorialPanelValues::TurnArrowSpeed;
    root->SetActive(false);
    return root;
}

GameObject* PointerAt(WidgetFactory& ui, GameObject* parent, const std::string& name, Vector2 fromBottomLeft) {
    // Anchored to the screen's bottom-left corner, not its centre, so it keeps its distance from a
    // button there at any screen shape.
    engine::Image* img = chevron(ui, parent, name, {0, 0}, fromBottomLeft, -90.0f);
    img->gameObject().SetActive(false);
    return &img->gameObject();
}

// The picture is the hint itself, with no root around it, so the object returned is the one to
// show and hide.
GameObject* RingMarker(WidgetFactory& ui, GameObject* parent, const std::string& name, Vector2 centre, float diameter) {
    engine::Image* img = ui.Picture(name, parent, Centre, centre, {diameter, diameter}, engine::Icon::Ring, hintColor());
    img->raycastTarget = false;
    img->gameObject().SetActive(false);
    return &img->gameObject();
}

} // namespace content
