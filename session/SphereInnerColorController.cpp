#include "session/SphereInnerColorController.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/physics/MeshRenderer.h"

void SphereInnerColorController::Awake() { _mR = gameObject().GetComponent<engine::MeshRenderer>(); }

void SphereInnerColorController::Reset() {
    CancelInvoke("EndWinAnimation");
    if (_mR && _mR->material) _mR->material->SetColor("_Color", engine::Color{0, 0, 0, 1});
}
