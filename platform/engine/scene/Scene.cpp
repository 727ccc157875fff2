/*
 * Keeps the scene's objects: objects_ owns them, while roots_ lists the tops of the trees that
 * searches and walks start from. Destroy only queues an object; flushDestroyed later runs the
 * callbacks over its whole subtree, drops what the engine holds for it and frees the memory.
 * Between BeginLoad and EndLoad activation is held back, then done root by root.
 */
#include "platform/engine/scene/Scene.h"

#include <algorithm>

#include "platform/engine/scene/Engine.h"
#include "platform/engine/tween/Tween.h"

namespace engine {

Scene::~Scene() { destroyAll(); }

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* o = objects_.back().get();
    roots_.push_back(&o->transform());
    if (parent) o->transform().SetParent(parent, false);
    return o;
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    // A repeated request for a queued object adds nothing.
    if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), object) == pendingDestroy_.end())
        pendingDestroy_.push_back(object);
}

void Scene::BeginLoad() { loading_ = true; }

void Scene::EndLoad() {
    // Cleared before the walk, so objects that an Awake creates are activated at once instead of
    // being held back too.
    loading_ = false;
    // A copy, since callbacks may add or remove roots during the loop.
    std::vector<Transform*> roots = roots_;
    for (Transform* r : roots)
        if (r->gameObject().activeInHierarchy()) r->gameObject().activateTree();
}

GameObject* Scene::Find(std::string_view name, bool includeInactive) const {
    if (name.find('/') != std::string_view::npos) {
        size_t slash = name.find('/');
        // "Menu/Panel/Close" looks for a root named Menu and asks it for "Panel/Close". When that
        // fails, the next root of the same name is tried.
        std::string_view rootName = name.substr(0, slash);
        for (Transform* r : roots_) {
            if (r->gameObject().name() != rootName) continue;
            if (Transform* t = r->Find(name.substr(slash + 1)))
                if (includeInactive || t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    for (Transform* r : roots_) {
        r->gameObject().visit(includeInactive, [&](const GameObject& o) {
            if (o.name() == name) found = const_cast<GameObject*>(&o);
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

void Scene::flushDestroyed() {
    // Callbacks may call Destroy again; those requests land in the emptied queue and are handled
    // by another pass of this same flush.
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        for (GameObject* o : batch) {
            if (o->destroyed_) continue;
            std::vector<GameObject*> tree;
            o->visit(true, [&](const GameObject& g) {
                tree.push_back(const_cast<GameObject*>(&g));
                return true;
            });
            // The whole tree is disabled before the first OnDestroy runs.
            for (GameObject* g : tree) {
                for (auto& c : g->components_) {
                    if (c->enabledNow_) {
                        c->enabledNow_ = false;
                        c->OnDisable();
                    }
                }
            }
            for (GameObject* g : tree) {
                for (auto& c : g->components_) {
                    engine_->StopRoutines(c.get());
                    engine_->CancelInvokes(c.get(), nullptr);
                    // A component that was never awoken gets no OnDestroy.
                    if (c->awoken_ && !c->destroyed_) c->OnDestroy();
                    c->destroyed_ = true;
                    engine_->Unregister(c.get());
                    engine_->tweens().KillTarget(c.get());
                }
                g->destroyed_ = true;
                // A tween must not outlive the transform it moves.
                engine_->tweens().KillTarget(&g->transform());
            }
            o->transform().detach();
            roots_.erase(std::remove(roots_.begin(), roots_.end(), &o->transform()), roots_.end());
            // Free children before parents; their transforms point upwards.
            for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
                GameObject* g = *it;
                // Children can still be here if a callback parented them after the tree was
                // collected. Detaching them leaves none pointing at a freed parent; the list is
                // copied because detaching may change it.
                for (Transform* c : std::vector<Transform*>(g->transform().children())) c->detach();
                g->transform().detach();
                auto pos = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == g; });
                if (pos != objects_.end()) objects_.erase(pos);
            }
        }
    }
}

void Scene::destroyAll() {
    // Queuing every root covers whole trees, so earlier requests need not be kept.
    pendingDestroy_.clear();
    for (Transform* r : roots_) pendingDestroy_.push_back(&r->gameObject());
    flushDestroyed();
    objects_.clear();
    roots_.clear();
}

} // namespace engine
