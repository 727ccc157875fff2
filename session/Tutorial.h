#pragma once
// A scripted tutorial. Its static flags tell the sphere and the camera what the current
// step allows; the static properties describe the current step of the running tutorial.
#include <cstdint>
#include <vector>

#include "core/GateFlags.h"
#include "platform/engine/scene/Component.h"
#include "session/TutorialStep.h"

class Sphere;
class Tutorial;

// Tutorial::CurrentTutorial: reads and writes the core's pointer to the running tutorial,
// typed as the tutorial it is.
struct CurrentTutorialSlot {
    Tutorial* get() const;
    operator Tutorial*() const { return get(); }
    Tutorial* operator->() const { return get(); }
    CurrentTutorialSlot& operator=(Tutorial* t);
};

class Tutorial : public engine::Component, public TutorialGuide {
public:
    Sphere* sphere = nullptr;
    std::vector<TutorialStep> steps;
    int currentStep = 0;

    inline static bool OverrideWrongSwipes = false;
    inline static bool& Playing = GateFlags::TutorialPlaying;
    inline static bool& CameraControlsEnabled = GateFlags::CameraControlsEnabled;
    inline static bool& SphereControlsEnabled = GateFlags::SphereControlsEnabled;
    inline static CurrentTutorialSlot CurrentTutorial;

    // Past the last step (or with no tutorial running) these read as an empty list, 0,
    // true and -1.
    static const std::vector<SphereSegment*>& UnlockedSegments() { return GateFlags::TutorialUnlockedSegments(); }
    static float TargetAngle() { return GateFlags::TutorialTargetAngle(); }
    static bool PositiveRotation() { return GateFlags::TutorialPositiveRotation(); }
    static int32_t GroupID() { return GateFlags::TutorialGroupID(); }

    // Ends the current step now, if there is one (the camera calls it when a camera step's
    // drag ends).
    void CompleteStep();

    // Filled in with the tutorials.
    void Play() {}
    void Stop(bool /*completeStep*/) {}

    void Awake() override;
    void OnDestroy() override;

    const std::vector<SphereSegment*>& StepUnlockedSegments() const override;
    int32_t StepGroupID() const override;
    float StepTargetAngle() const override;
    bool StepPositiveRotation() const override;

private:
    const TutorialStep* current() const;
};
