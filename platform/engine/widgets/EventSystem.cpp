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
    if (!g_current) g_current = this;
}

void EventSystem::OnDisable() {
    if (g_current == this) g_current = nullptr;
    pressed_.clear();
}

void EventSystem::Update() {
    const Scene& scene = gameObject().scene();
    for (const Touch& t : Input::touches()) {
        switch (t.phase) {
        case TouchPhase::Began: {
            UIHit hit = UIRaycaster::Raycast(scene, t.position);
            if (hit) pressed_[t.fingerId] = hit.control;
            else pressed_.erase(t.fingerId);
            break;
        }
        case TouchPhase::Ended: {
            auto it = pressed_.find(t.fingerId);
            if (it == pressed_.end()) break;
            Selectable* down = it->second;
            pressed_.erase(it);
            if (!down) break;
            UIHit hit = UIRaycaster::Raycast(scene, t.position);
            if (hit.control == down && down->IsInteractable()) down->Press();
            break;
        }
        case TouchPhase::Canceled: pressed_.erase(t.fingerId); break;
        default: break;
        }
    }
}

} // namespace engine
