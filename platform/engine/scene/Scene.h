#pragma once
// The one scene: owns every object for the life of the app.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene/GameObject.h"

namespace engine {

class Engine;

class Scene {
public:
    explicit Scene(Engine& engine) : engine_(&engine) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    Engine& engine() const { return *engine_; }

    // The player asked for less motion: panels fade in place instead of sliding or growing.
    bool reduceMotion = false;

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    GameObject* CreateObject(std::string name, GameObject* parent) {
        return CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
    }
    // Deferred to the end of the frame, as destroying mid-update would pull objects from under callers.
    void Destroy(GameObject* object);

    // While loading, components are not awoken or enabled; EndLoad does it, in hierarchy order,
    // as when a scene file is read.
    void BeginLoad();
    void EndLoad();
    bool loading() const { return loading_; }

    const std::vector<Transform*>& roots() const { return roots_; }
    // First object with that name, active ones only unless includeInactive; a path with '/'
    // walks from a root.
    GameObject* Find(std::string_view name, bool includeInactive = false) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Transform* r : roots_)
            if (T* t = r->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Transform* r : roots_)
            for (T* t : r->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
        return out;
    }

    // Pre-order walk of every object (inactive included).
    template <class Fn>
    void ForEachObject(Fn&& fn) const {
        for (Transform* r : roots_) r->gameObject().visit(true, [&](const GameObject& o) {
            fn(const_cast<GameObject&>(o));
            return true;
        });
    }

private:
    friend class Transform;
    friend class GameObject;
    friend class Engine;

    void flushDestroyed();
    void destroyAll();

    Engine* engine_;
    bool loading_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<GameObject*> pendingDestroy_;
};

} // namespace engine
