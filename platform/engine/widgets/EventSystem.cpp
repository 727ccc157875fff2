/*
 * Turns touches into presses. On each Update every touch is matched against the interface by
 * raycast, and two maps keyed by finger remember the control it went down on and whether it is
 * still over it. The release consults the first map and presses the control; the held and hovered
 * queries only read what the last Update left behind.
 */
#include "platform/engine/widgets/EventSystem.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/Selectable.h"
#include "platform/engine/widgets/UIRaycaster.h"

namespace engine {
namespace {
EventSystem* g_current = nullptr;
}

EventSystem* EventSystem::current() { return g_current; }

void EventSystem::OnEnable() {
    // The first system enabled stays current; a later one does not replace it, nor does it take
    // over by itself when the first is disabled.
    if (!g_current) g_current = this;
}

void EventSystem::OnDisable() {
    if (g_current == this) g_current = nullptr;
    pressed_.clear();
    over_.clear();
    hovered_ = nullptr;
}

bool EventSystem::IsHeldDown(const Selectable* control) const {
    // Needed because pressed_ holds null for elements without a control, which a null argument
    // would match.
    if (!control) return false;
    for (const auto& [finger, down] : pressed_)
        if (down == control && over_.count(finger) && over_.at(finger)) return true;
    return false;
}

void EventSystem::Update() {
    const Scene& scene = gameObject().scene();
    for (const Touch& t : Input::touches()) {
        switch (t.phase) {
        case TouchPhase::Began: {
            UIHit hit = UIRaycaster::Raycast(scene, t.position);
            // A hit without a control is stored as null, so IsPointerOverUI is still true for that
            // finger. A miss drops whatever an earlier touch with the same id left.
            if (hit) pressed_[t.fingerId] = hit.control;
            else pressed_.erase(t.fingerId);
            over_[t.fingerId] = static_cast<bool>(hit);
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary: {
            auto it = pressed_.find(t.fingerId);
            // Sliding off only clears the flag; the control stays remembered, so sliding back
            // makes it held again.
            if (it != pressed_.end() && it->second) over_[t.fingerId] = UIRaycaster::Raycast(scene, t.position).control == it->second;
            break;
        }
        case TouchPhase::Ended: {
            auto it = pressed_.find(t.fingerId);
            if (it == pressed_.end()) break;
            Selectable* down = it->second;
            // Both entries go before Press runs, so handlers already see the finger as lifted and
            // may disable this system without upsetting the iteration here.
            pressed_.erase(it);
            over_.erase(t.fingerId);
            if (!down) break;
            UIHit hit = UIRaycaster::Raycast(scene, t.position);
            if (hit.control == down && down->IsInteractable()) down->Press();
            break;
        }
        case TouchPhase::Canceled:
            pressed_.erase(t.fingerId);
            over_.erase(t.fingerId);
            break;
        }
    }
    Vector2 hover;
    hovered_ = Input::HoverPosition(hover) ? UIRaycaster::Raycast(scene, hover).control : nullptr;
}

} // namespace engine
