#pragma once
// The camera rig: the anchor the start animation and the win spin turn, the rig that
// orbits under the finger, and the camera sitting back along the rig's -z.
namespace engine {
class Camera;
class GameObject;
class Scene;
class Transform;
}
class CameraBehaviour;

namespace content {

struct CameraRigValues {
    static constexpr float FieldOfView = 40.0f;
    static constexpr unsigned BackgroundRgb = 0x1C2230;  // a calm slate blue
};

struct BuiltCameraRig {
    engine::GameObject* anchor = nullptr;
    engine::GameObject* rig = nullptr;
    engine::Camera* camera = nullptr;
    CameraBehaviour* behaviour = nullptr;
};

BuiltCameraRig BuildCameraRig(engine::Scene& scene, engine::Transform* target);

} // namespace content
