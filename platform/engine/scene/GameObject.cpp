/*
 * Turns changes in an object's effective active state into Awake, OnEnable and OnDisable calls.
 * SetActive compares that state before and after its flag flips, and only a real change walks the
 * subtree; attach does the same work for one new component. The awoken_ and enabledNow_ flags on
 * each component keep Awake to a single call and pair OnEnable with OnDisable.
 */
#include "platform/engine/scene/GameObject.h"

#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || destroyed_) return;
    // Read before the flag changes. Under an inactive parent both readings are false, so the flag
    // is stored and no callback runs.
    bool wasActive = activeInHierarchy();
    activeSelf_ = value;
    hierarchyActivityChanged(wasActive);
}

void GameObject::hierarchyActivityChanged(bool wasActive) {
    bool isActive = activeInHierarchy();
    if (wasActive == isActive || scene_->loading()) return;
    if (isActive)
        activateTree();
    else
        deactivateTree();
}

void GameObject::activateTree() {
    // Objects are collected first: a callback may re-parent or deactivate things under us.
    std::vector<GameObject*> objs;
    visit(false, [&](const GameObject& o) {
        objs.push_back(const_cast<GameObject*>(&o));
        return true;
    });
    for (GameObject* o : objs) {
        if (!o->activeInHierarchy()) continue;
        std::vector<Component*> comps;
        for (auto& c : o->components_) comps.push_back(c.get());
        for (Component* c : comps) {
            if (c->destroyed_ || !o->activeInHierarchy()) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            // Tested again because Awake may have switched the object off. The flag goes up before
            // OnEnable, so a nested walk cannot enable it twice.
            if (c->enabled_ && !c->enabledNow_ && o->activeInHierarchy()) {
                c->enabledNow_ = true;
                c->OnEnable();
            }
        }
    }
}

void GameObject::deactivateTree() {
    std::vector<GameObject*> objs;
    // Inactive objects are included because this object's own flag may already be off, which would
    // end the walk at once.
    visit(true, [&](const GameObject& o) {
        objs.push_back(const_cast<GameObject*>(&o));
        return true;
    });
    Engine& eng = scene_->engine();
    for (GameObject* o : objs) {
        for (auto& c : o->components_) {
            if (c->enabledNow_) {
                c->enabledNow_ = false;
                c->OnDisable();
            }
            eng.StopRoutines(c.get());
        }
    }
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    // Stored before Awake runs, so GetComponent already finds it there.
    components_.push_back(std::move(c));
    scene_->engine().Register(raw);
    if (scene_->loading() || !activeInHierarchy()) return;
    raw->awoken_ = true;
    raw->Awake();
    if (raw->enabled_ && !raw->enabledNow_ && activeInHierarchy() && !raw->destroyed_) {
        raw->enabledNow_ = true;
        raw->OnEnable();
    }
}

} // namespace engine
