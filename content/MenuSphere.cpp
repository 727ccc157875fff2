/*
 * Makes the menu's still copies of the level spheres and the UIMenuSphere that shows them.
 * BuildMenuSphere creates the turner, then copies whichever spheres exist; AddMenuSphereCopy can
 * add the others later. Both go through copySurfaces, and turner.Spheres, filled by level index,
 * records which copies exist, which is also how the next copy finds its place among its siblings.
 */
#include "content/MenuSphere.h"

#include <memory>
#include <string>

#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "session/SphereSwitcher.h"
#include "ui/UIMainMenu.h"
#include "ui/UIMenuSphere.h"

using engine::GameObject;

namespace content {
namespace {

// Every lit, opaque surface of the sphere as it stands, under one object of its own: the
// copy shares the meshes, carries dimmed materials and no behaviour at all. The ring
// guides, the win markers and anything hidden or glowing stay out.
GameObject* copySurfaces(engine::Scene& scene, const BuiltSphere& built, const std::string& name) {
    GameObject* root = scene.CreateObject(name);
    const engine::Transform& from = built.object->transform();
    root->transform().setLocalPosition(from.position());
    root->transform().setLocalScale(engine::Vector3::one() * MenuSphereValues::Scale);
    // Takes the sphere's own turn out of each surface, so the copy starts unturned whichever way
    // the sphere stands.
    const engine::Quaternion unturn = engine::Quaternion::Inverse(from.rotation());
    const float b = MenuSphereValues::Brightness;
    for (engine::MeshRenderer* r : built.object->GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->enabled() || !r->mesh || !r->material || r->transparent ||
            r->material->shader != engine::ShaderKind::Lit)
            continue;
        const engine::Transform& t = r->gameObject().transform();
        GameObject* o = scene.CreateObject(r->gameObject().name(), root);
        o->transform().setLocalPosition(from.InverseTransformPoint(t.position()));
        o->transform().setLocalRotation(unturn * t.rotation());
        const engine::Vector3 own = from.lossyScale(), s = t.lossyScale();
        // Dividing by the sphere's own scale leaves only the root's to apply: a surface at 0.5
        // under a sphere at 2 becomes 0.25, shown at 0.25 * 1.35 = 0.3375. No component of the
        // sphere's scale may be zero.
        o->transform().setLocalScale({s.x / own.x, s.y / own.y, s.z / own.z});
        auto* copy = o->AddComponent<engine::MeshRenderer>();
        copy->mesh = r->mesh;
        engine::Color c = r->material->color();
        c.r *= b, c.g *= b, c.b *= b;
        // A new material, since dimming the shared one would darken the played sphere; a channel
        // of 0.8 becomes 0.28.
        copy->material = std::make_shared<engine::Material>(c, engine::ShaderKind::Lit);
    }
    root->SetActive(false);
    return root;
}

} // namespace

engine::GameObject* AddMenuSphereCopy(UIMenuSphere& turner, const BuiltSphere& built, int level) {
    const size_t at = static_cast<size_t>(level);
    GameObject* copy = copySurfaces(turner.gameObject().scene(), built, "Menu Sphere " + std::to_string(level + 1));
    // The copies follow the turner in level order, whenever each is made.
    int index = turner.gameObject().transform().GetSiblingIndex() + 1;
    // With the turner at index 5 and only level 0 copied, level 2 goes to 5 + 1 + 1 = 7.
    for (size_t i = 0; i < at; ++i)
        if (turner.Spheres[i]) ++index;
    copy->transform().SetSiblingIndex(index);
    turner.Spheres[at] = copy;
    return copy;
}

UIMenuSphere* BuildMenuSphere(const BuiltSpheres& spheres, UIMainMenu& menu, SphereSwitcher& switcher) {
    engine::Scene& scene = menu.gameObject().scene();
    auto* turner = scene.CreateObject("Menu Sphere")->AddComponent<UIMenuSphere>();
    for (size_t i = 0; i < Levels::Size; ++i)
        if (spheres.ByLevel[i].object) AddMenuSphereCopy(*turner, spheres.ByLevel[i], static_cast<int>(i));
    turner->Menu = &menu;
    // Holds the switcher's address and reads it at each call, so the switcher must outlive the
    // turner.
    turner->LevelShown = [sw = &switcher] { return sw->CurrentSphere != nullptr; };
    turner->DegreesPerSecond = MenuSphereValues::DegreesPerSecond;
    turner->FramesPerSecond = MenuSphereValues::FramesPerSecond;
    turner->TiltDegrees = MenuSphereValues::TiltDegrees;
    turner->Scale = MenuSphereValues::Scale;
    turner->WideScale = MenuSphereValues::WideScale;
    turner->Turning = MenuSphereValues::Turning;
    return turner;
}

} // namespace content
