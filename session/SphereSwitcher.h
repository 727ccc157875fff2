#pragma once
// Knows which sphere is being played; everyone reaches it through Instance.
#include "core/GateFlags.h"
#include "platform/engine/scene/Component.h"

class Sphere;

class SphereSwitcher : public engine::Component {
public:
    enum class SphereType { None = 0, TwoColors = 1, FourColors = 2, EightColors = 3 };

    inline static SphereSwitcher* Instance = nullptr;

    // The three spheres of the scene, set when the scene is built.
    Sphere* Sphere8Colors = nullptr;
    Sphere* Sphere4Colors = nullptr;
    Sphere* Sphere2Colors = nullptr;

    SphereType CurrentSphereType = SphereType::None;
    Sphere* CurrentSphere = nullptr;

    void Awake() override {
        Instance = this;
        GateFlags::SessionPresent = true;
    }
    void OnDestroy() override {
        if (Instance == this) {
            Instance = nullptr;
            GateFlags::SessionPresent = false;
        }
    }
};
