/*
 * Handles a component's enable switch and forwards its routines and delayed calls to the scene's
 * engine, with itself as owner. Apart from isActiveAndEnabled, setEnabled and StartCoroutine,
 * these methods need gameObject_ to be set already.
 */
#include "platform/engine/scene/Component.h"

#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The flag is stored even here; only the callbacks are left out.
    if (!gameObject_ || destroyed_ || gameObject_->scene().loading()) return;
    if (value) {
        if (gameObject_->activeInHierarchy() && !enabledNow_) {
            if (!awoken_) {
                awoken_ = true;
                Awake();
            }
            // Set before the callback, so an OnEnable that disables its own component still gets
            // the matching OnDisable.
            enabledNow_ = true;
            OnEnable();
        }
    } else if (enabledNow_) {
        enabledNow_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // An inactive object gets an empty handle and the routine never begins.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) return {};
    return gameObject_->scene().engine().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { gameObject_->scene().engine().StopRoutine(handle); }
void Component::StopAllCoroutines() { gameObject_->scene().engine().StopRoutines(this); }

void Component::Invoke(const std::string& name, std::function<void()> fn, float delaySeconds, TimeBase base) {
    // Unlike StartCoroutine there is no activity check, so an inactive component can schedule
    // calls too.
    gameObject_->scene().engine().AddInvoke(this, name, std::move(fn), delaySeconds, base);
}
void Component::CancelInvoke(const std::string& name) { gameObject_->scene().engine().CancelInvokes(this, &name); }
// A null name matches whatever calls this component has pending.
void Component::CancelInvoke() { gameObject_->scene().engine().CancelInvokes(this, nullptr); }
bool Component::IsInvoking(const std::string& name) const {
    return gameObject_->scene().engine().IsInvoking(this, name);
}

} // namespace engine
