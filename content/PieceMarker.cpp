/*
 * Pushes the middle of the piece's bounds out to the sphere's surface, tests that point against
 * the camera and moves this object's rectangle to its place on the canvas.
 */
#include "content/PieceMarker.h"

#include "platform/engine/physics/Camera.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"

namespace content {

void PieceMarker::LateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    auto* body = Piece ? Piece->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!cam || !rect || !body || !Sphere || !Canvas) return;
    const engine::Vector3 centre = Sphere->transform().position();
    // The piece's middle on the sphere's surface: its bounds lie inside the ball.
    const engine::Vector3 out = body->bounds().center - centre;
    // A middle at the sphere's centre gives no direction; the marker keeps its last place and
    // state.
    if (out.sqrMagnitude() < 1e-8f) return;
    const float radius = (Piece->transform().lossyScale().x > 0.0f ? Piece->transform().lossyScale().x : 1.0f);
    const engine::Vector3 point = centre + out.normalized() * radius;
    // True while the camera is beyond the plane touching the sphere at this point. A piece exactly
    // side-on gives a negative product, so it already counts as turned away.
    facing_ = engine::Vector3::Dot(out, cam->transform().position() - point) > 0.0f;
    if (Mark) Mark->setEnabled(facing_);
    const engine::Vector3 screen = cam->WorldToScreenPoint(point);
    rect->setAnchoredPosition(Canvas->ScreenToCanvas({screen.x, screen.y}));
}

} // namespace content
