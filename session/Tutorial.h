#pragma once
// A scripted tutorial. Its static flags tell the sphere and the camera what the current
// step allows; the static properties describe the current step of the running tutorial.
#include <cstdint>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "session/TutorialStep.h"

class Sphere;

class Tutorial : public engine::Component {
public:
    Sphere* sphere = nullptr;
    std::vector<TutorialStep> steps;
    int currentStep = 0;

    inline static bool OverrideWrongSwipes = false;
    inline static bool Playing = false;
    inline static bool CameraControlsEnabled = false;
    inline static bool SphereControlsEnabled = false;
    inline static Tutorial* CurrentTutorial = nullptr;

    // Past the last step (or with no tutorial running) these read as an empty list, 0,
    // true and -1.
    static const std::vector<SphereSegment*>& UnlockedSegments();
    static float TargetAngle();
    static bool PositiveRotation();
    static int32_t GroupID();

    // Ends the current step now, if there is one (the camera calls it when a camera step's
    // drag ends).
    void CompleteStep();

    void OnDestroy() override;

private:
    static const TutorialStep* currentStepOfCurrent();
};
