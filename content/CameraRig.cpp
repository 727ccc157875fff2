/*
 * Builds a chain of anchor, rig and camera, so turning either parent swings the camera round the
 * anchor while the camera itself only slides along its local z.
 */
#include "content/CameraRig.h"

#include "content/CameraFraming.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "session/CameraBehaviour.h"

namespace content {

BuiltCameraRig BuildCameraRig(engine::Scene& scene, engine::Transform* target) {
    BuiltCameraRig r;
    r.anchor = scene.CreateObject("Camera Rotation Anchor");
    r.rig = scene.CreateObject("Camera Rig", r.anchor);
    auto* camObj = scene.CreateObject("Main Camera", r.rig);
    r.camera = camObj->AddComponent<engine::Camera>();
    r.camera->fieldOfView = CameraRigValues::FieldOfView;
    r.camera->backgroundColor = engine::Color::FromRgb(CameraRigValues::BackgroundRgb);
    r.camera->bloom.enabled = false;
    auto* framing = camObj->AddComponent<CameraFraming>();
    // A first distance for a 9:16 screen, about 7.5 units; CameraFraming's late update replaces it
    // using the real aspect.
    camObj->transform().setLocalPosition(
        {0, 0, -CameraFraming::DistanceFor(r.camera->fieldOfView, 9.0f / 16.0f, framing->Radius, framing->Fill)});
    r.behaviour = r.rig->AddComponent<CameraBehaviour>();
    // Null when no sphere exists yet; the session's OnceMade hook then sets it.
    r.behaviour->Target = target;
    return r;
}

} // namespace content
