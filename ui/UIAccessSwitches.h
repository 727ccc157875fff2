#pragma once
// The comfort and access switches: markings, the high-contrast colours, reduced motion,
// large text and the camera's speed. Each is stored under a key of its own and handed to
// whatever the scene wired to it, once when the component becomes active and again on
// every change. A switch that is on means the feature is on.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/scene/Component.h"

namespace engine {
class Text;
class Toggle;
}

class UIAccessSwitches : public engine::Component {
public:
    // The system's own wish for less motion: the default until the player chooses.
    bool SystemReducesMotion = false;

    std::function<void(bool)> ApplyMarkings, ApplyHighContrast, ApplyReducedMotion, ApplyLargeText;
    std::function<void(int)> ApplyCameraSpeed;  // GamePrefs::CameraSlow, CameraNormal, CameraFast

    void BindMarkings(engine::Toggle* toggle);
    void BindHighContrast(engine::Toggle* toggle);
    void BindReducedMotion(engine::Toggle* toggle);
    void BindLargeText(engine::Toggle* toggle);
    // The caption that names the camera's speed, kept up to date.
    void BindCameraSpeedCaption(engine::Text* caption);

    void OnEnable() override;

    void ToggleMarkings(bool on);
    void ToggleHighContrast(bool on);
    void ToggleReducedMotion(bool on);
    void ToggleLargeText(bool on);
    // Slow, normal, fast, then slow again.
    void NextCameraSpeed();
    void SetCameraSpeed(int speed);

    bool ReducedMotion() const;
    static std::string CameraSpeedCaption(int speed);

private:
    void applyAll();

    std::vector<engine::Toggle*> markings_, contrast_, motion_, largeText_;
    std::vector<engine::Text*> speedCaptions_;
};
