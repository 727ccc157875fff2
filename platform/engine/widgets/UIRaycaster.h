#pragma once
// Which user-interface element is under a screen point (pixels, origin bottom left).
// The topmost raycast target wins: canvases by sortingOrder, then later objects in the
// hierarchy over earlier ones. A tap goes to the nearest control on that element or its
// ancestors; when there is none, or it is inert, the tap is taken and goes nowhere, so a
// pop-up's backdrop shields the buttons under it.
#include "platform/engine/math/Vector2.h"

namespace engine {

class GameObject;
class Scene;
class Selectable;

struct UIHit {
    GameObject* object = nullptr;      // the topmost element under the point
    Selectable* control = nullptr;     // the control that element belongs to, if any
    explicit operator bool() const { return object != nullptr; }
};

struct UIRaycaster {
    static UIHit Raycast(const Scene& scene, Vector2 screenPoint);
    // The control a tap at the point reaches and that would react, or null.
    static Selectable* FindTapTarget(const Scene& scene, Vector2 screenPoint);
    static bool IsPointerOverUI(const Scene& scene, Vector2 screenPoint) { return static_cast<bool>(Raycast(scene, screenPoint)); }
};

} // namespace engine
