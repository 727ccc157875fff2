/*
 * Once a frame, decides which piece, if any, the finger is holding without effect, and shows it
 * darker. The decision reads the sphere's own touch state, so it runs in LateUpdate, after the
 * frame's Update calls. At most one piece is dimmed at a time: its renderers get darker copies of
 * their materials, and the originals are kept until the target changes or the component is
 * disabled.
 */
#include "content/StillPieceFeedback.h"

#include <algorithm>
#include <cmath>

#include "core/Sphere.h"
#include "core/SphereSegment.h"
#include "core/SphereSegmentGroup.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/physics/Material.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/scene/GameObject.h"

namespace content {

engine::GameObject* StillPieceFeedback::stillPieceUnder(engine::Vector2 screen) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return nullptr;
    const engine::Vector3 origin = cam->transform().position();
    // A point one unit deep under the finger gives the ray its direction from the camera.
    const engine::Vector3 through = cam->ScreenToWorldPoint({screen.x, screen.y, 1.0f});
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast({origin, (through - origin).normalized()}, hit, 1e4f) || !hit.transform) return nullptr;
    engine::GameObject* o = &hit.transform->gameObject();
    // A hit on or below a SphereSegment is a movable piece, so it is not reported here. What
    // remains must itself be in pieces; a child of a listed piece does not match.
    if (o->GetComponentInParent<SphereSegment>()) return nullptr;
    return std::find(pieces.begin(), pieces.end(), o) != pieces.end() ? o : nullptr;
}

void StillPieceFeedback::LateUpdate() {
    engine::GameObject* target = nullptr;
    if (sphere && sphere->_touchId >= 0 && sphere->mousePressed && sphere->raycast) {
        if (!sphere->selectedSegment) {
            // Looked at once per touch: the press either landed on a still piece or not.
            if (pressTime_ != sphere->mousePressedTime) {
                pressTime_ = sphere->mousePressedTime;
                pressedStill_ = stillPieceUnder(sphere->mousePressedPosition);
            }
            target = pressedStill_;
        } else if (sphere->selectedGroup && !sphere->snapping) {
            const float dragged = sphere->mouseMovement.magnitude();
            const float turned = std::fabs(sphere->selectedGroup->Angle() - sphere->startAngle);
            // A drag of 50 that turned the ring by 1 degree dims the piece; the same drag with 10
            // degrees turned does not.
            if (dragged > SidewaysDistance && turned < SidewaysTurn) target = &sphere->selectedSegment->gameObject();
        }
    }
    dim(target);
}

// No LateUpdate follows to restore the piece, so it would stay dark.
void StillPieceFeedback::OnDisable() { dim(nullptr); }

void StillPieceFeedback::dim(engine::GameObject* piece) {
    if (piece == dimmed_) return;
    // Originals go back before a new piece is dimmed, so a darkened material is never saved as an
    // original.
    for (auto& [renderer, material] : saved_) renderer->material = material;
    saved_.clear();
    dimmed_ = piece;
    if (!piece) return;
    for (engine::MeshRenderer* r : piece->GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->material) continue;
        // One dark copy per source material, reused for later touches and by renderers that share
        // it.
        auto& dark = dark_[r->material.get()];
        if (!dark) {
            dark = std::make_shared<engine::Material>(*r->material);
            engine::Color c = r->material->color();
            dark->setColor(engine::Color(c.r * Dimming, c.g * Dimming, c.b * Dimming, c.a));
        }
        saved_.push_back({r, r->material});
        r->material = dark;
    }
}

} // namespace content
