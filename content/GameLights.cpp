/*
 * Makes two lights under the camera rig, which turn with the view, and a glow sphere under a
 * separate root, which does not. The caller gets only the root and the glow: the root is shown or
 * hidden as a whole, and the glow is switched on its own within it.
 */
#include "content/GameLights.h"

#include <memory>

#include "content/SphereMesher.h"
#include "platform/engine/physics/Light.h"
#include "platform/engine/physics/Material.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"

using engine::Color;

namespace content {

BuiltLights BuildGameLights(engine::Scene& scene, engine::GameObject* rig) {
    BuiltLights l;
    auto* key = scene.CreateObject("Key Light", rig);
    key->transform().setLocalEulerAngles({35, 30, 0});  // from the upper left, in front
    auto* keyLight = key->AddComponent<engine::Light>();
    keyLight->color = Color::FromRgb(0xFFF4E6);
    keyLight->intensity = 1.05f;
    auto* fill = scene.CreateObject("Fill Light", rig);
    // Pitched and yawed against the key light, at a third of its intensity (0.35 to 1.05), so the
    // shaded side keeps some light.
    fill->transform().setLocalEulerAngles({-20, -50, 0});
    auto* fillLight = fill->AddComponent<engine::Light>();
    fillLight->color = Color::FromRgb(0xBFD4FF);
    fillLight->intensity = 0.35f;

    l.stage = scene.CreateObject("Sphere Stage");
    l.lightFX = scene.CreateObject("LightFX", l.stage);
    auto* fxRenderer = l.lightFX->AddComponent<engine::MeshRenderer>();
    fxRenderer->mesh = MeshSphere(1.5f, 24, 48);
    fxRenderer->material = std::make_shared<engine::Material>(Color(1.0f, 0.86f, 0.55f, 0.5f), engine::ShaderKind::Glow);
    // Inactive from the start; GameAnimator receives it as its LightFX.
    l.lightFX->SetActive(false);
    return l;
}

} // namespace content
