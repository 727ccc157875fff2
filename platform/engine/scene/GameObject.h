#pragma once
// A scene object: a name, an active flag, a transform, and components.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Transform.h"

namespace engine {

class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    // The component is awoken and enabled at once if the object is active, unless the scene
    // is loading: then that waits for the load to end, so the builder can set its values first.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // Self first, then children depth first in hierarchy order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visit(includeInactive, [&](const GameObject& o) {
            if (!found) found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visit(includeInactive, [&](const GameObject& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // Self first, then each ancestor.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const GameObject& o = t->gameObject();
            if (!includeInactive && !o.activeInHierarchy()) continue;
            if (T* c = o.GetComponent<T>()) return c;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Pre-order walk of this object and its subtree; `fn` returns false to stop.
    // Inactive objects (and so their subtrees) are skipped unless includeInactive.
    template <class Fn>
    bool visit(bool includeInactive, Fn&& fn) const {
        if (!includeInactive && !activeInHierarchy()) return true;
        return visitFrom(includeInactive, fn);
    }

private:
    friend class Transform;
    friend class Engine;
    friend class Scene;
    friend class Component;

    template <class Fn>
    bool visitFrom(bool includeInactive, Fn& fn) const {
        if (!includeInactive && !activeSelf_) return true;
        if (!fn(*this)) return false;
        for (Transform* c : transform_.children())
            if (!c->gameObject().visitFrom(includeInactive, fn)) return false;
        return true;
    }

    void attach(std::unique_ptr<Component> c);
    // Called after activeInHierarchy may have changed from `wasActive`.
    void hierarchyActivityChanged(bool wasActive);
    void activateTree();
    void deactivateTree();

    Scene* scene_;
    std::string name_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
