/*
 * Fades the body's material to white on a win and back to black, the second fade being started by
 * a delayed call. Every controller hears a sphere's reset, but only the one held in Instance acts
 * on it.
 */
#include "session/SphereInnerColorController.h"

#include "core/SphereEvents.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/physics/Material.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/tween/Tweens.h"

void SphereInnerColorController::Awake() {
    _mR = gameObject().GetComponent<engine::MeshRenderer>();
    // Any sphere's reset resets the body on show, which is the one activated last.
    SphereEvents::SphereReset.AddListener(
        [this] {
            if (Instance == this) Reset();
        },
        this);
}

void SphereInnerColorController::OnDestroy() {
    SphereEvents::SphereReset.RemoveListeners(this);
    // Another controller may have been enabled since, and its place in Instance must survive this
    // one's end.
    if (Instance == this) Instance = nullptr;
}

void SphereInnerColorController::StartWinAnimation() {
    if (!_mR || !_mR->material) return;
    engine::Tweens::MaterialColor(_mR->material, "_Color", engine::Color{1, 1, 1, 1}, FlashSeconds);
    // The delay equals the fade time, so the way back starts as white is reached: 2 seconds up and
    // 2 down, 4 in all.
    Invoke("EndWinAnimation", [this] { EndWinAnimation(); }, FlashSeconds);
}

void SphereInnerColorController::EndWinAnimation() {
    if (!_mR || !_mR->material) return;
    engine::Tweens::MaterialColor(_mR->material, "_Color", engine::Color{0, 0, 0, 1}, FlashSeconds);
}

void SphereInnerColorController::Reset() {
    // The delayed call and the running fade go first, as either could recolour the body after it
    // is set to black.
    CancelInvoke("EndWinAnimation");
    if (_mR && _mR->material) engine::Tweens::KillTarget(_mR->material.get());
    if (_mR && _mR->material) _mR->material->SetColor("_Color", engine::Color{0, 0, 0, 1});
}
