/*
 * Finds the topmost element under a point, then the control it belongs to. Root canvases are
 * searched from the highest sortingOrder down, and the first one with a hit ends the search.
 * Whether the control is interactable plays no part in Raycast; FindTapTarget checks that
 * afterwards.
 */
#include "platform/engine/widgets/UIRaycaster.h"

#include <algorithm>
#include <vector>

#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Graphic.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/Selectable.h"

namespace engine {
namespace {

// An enabled control takes raycasts even without a graphic of its own, or when its graphic is not
// a raycast target.
bool takesRaycasts(const GameObject& o) {
    for (Graphic* g : o.GetComponents<Graphic>())
        if (g->enabled() && g->raycastTarget) return true;
    for (Selectable* s : o.GetComponents<Selectable>())
        if (s->enabled()) return true;
    return false;
}

Selectable* controlOf(GameObject& o, const Transform* canvasRoot) {
    // Starts at the element itself, so its own control comes before an ancestor's. The canvas
    // object is still examined before the walk stops. Disabled controls are passed over in favour
    // of one further up.
    for (Transform* t = &o.transform(); t; t = t->parent()) {
        for (Selectable* s : t->gameObject().GetComponents<Selectable>())
            if (s->enabled()) return s;
        if (t == canvasRoot) break;
    }
    return nullptr;
}

} // namespace

UIHit UIRaycaster::Raycast(const Scene& scene, Vector2 point) {
    // Root canvases only: a canvas nested in another draws with its parent.
    std::vector<Canvas*> canvases;
    for (Canvas* c : scene.FindObjectsOfType<Canvas>()) {
        if (!c->isActiveAndEnabled()) continue;
        Transform* p = c->transform().parent();
        if (p && p->gameObject().GetComponentInParent<Canvas>()) continue;
        canvases.push_back(c);
    }
    // Stable, so canvases of equal order keep the order they were found in; the reverse loop then
    // tries the later one first.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* c = *it;
        GameObject* top = nullptr;
        c->gameObject().visit(false, [&](const GameObject& o) {
            auto* rt = o.GetComponent<RectTransform>();
            // Each match overwrites the one before, so the last object visited wins. Stopping at
            // the first match would return the element at the bottom.
            if (rt && takesRaycasts(o) && CanvasGroup::AllowsRaycasts(o) && rt->ContainsScreenPoint(point))
                top = const_cast<GameObject*>(&o);
            return true;
        });
        if (top) return UIHit{top, controlOf(*top, &c->transform())};
    }
    return {};
}

Selectable* UIRaycaster::FindTapTarget(const Scene& scene, Vector2 point) {
    UIHit hit = Raycast(scene, point);
    // An inert control gives null; the search does not go on to what lies beneath.
    return hit.control && hit.control->IsInteractable() ? hit.control : nullptr;
}

} // namespace engine
