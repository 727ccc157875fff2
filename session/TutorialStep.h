#pragma once
// One step of a tutorial: the hints it shows, what the player may touch, and what ends it
// (a turn of the step's ring, a press of one of its buttons, a camera drag, or the
// tutorial stopping).
#include <cstdint>
#include <vector>

#include "platform/engine/scene/Event.h"

class SphereSegment;
class SphereSegmentGroup;
namespace engine {
class Button;
class GameObject;
}

struct TutorialStep {
    std::vector<engine::GameObject*> GOsToActivate;
    bool EmptyStep = false;  // a message only: sphere and camera free, wrong moves watched
    bool CameraControls = false;
    std::vector<SphereSegment*> UnlockedSegments;  // non-empty: a turning step
    int32_t GroupID = 0;
    bool PositiveRotation = true;
    std::vector<engine::Button*> UnlockedButtons;  // pressing one ends the step
    // Runs when the step ends without closing animations.
    engine::Event<> OnCompleted;

    float targetAngle = 0.0f;  // start angle +/- 90
    SphereSegmentGroup* group = nullptr;
    float startAngle = 0.0f;
    bool toStop = false;
    bool stopped = false;

    void Play();
    void Stop();
    // Each frame while the step is current and a step is playing.
    void Update();

    // The hints are down and the step lets go of what it held (controls, buttons).
    void release();

private:
    std::vector<std::pair<engine::Button*, engine::ListenerId>> clickHooks;
};
