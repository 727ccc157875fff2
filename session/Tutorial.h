#pragma once
// A scripted tutorial. Its static flags tell the sphere and the camera what the current
// step allows; the static properties describe the current step of the running tutorial.
#include <cstdint>
#include <string>
#include <vector>

#include "core/GateFlags.h"
#include "platform/engine/scene/Component.h"
#include "session/TutorialStep.h"

class Sphere;
class Tutorial;
namespace engine {
class Button;
class GameObject;
}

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
    // The name of the delayed call that finishes a step after its hints have closed.
    inline static const std::string EndAnimationsCall = "EndAnimations";

    int32_t TutorialID = 0;
    Sphere* sphere = nullptr;
    std::vector<TutorialStep> steps;
    // The buttons steps may lock; left empty, every button of the scene.
    std::vector<engine::Button*> buttons;
    int wrongSwipes = 0;  // net moves that show the wrong-move hint; 0: never
    std::vector<engine::GameObject*> wrongSwipesGOs;
    int currentStep = 0;
    bool wrongSwipesShown = false;

    inline static bool OverrideWrongSwipes = false;
    inline static CurrentTutorialSlot CurrentTutorial;

    // Past the last step (or with no tutorial running) these read as an empty list, 0,
    // true and -1.
    static const std::vector<SphereSegment*>& UnlockedSegments() { return GateFlags::TutorialUnlockedSegments(); }
    static float TargetAngle() { return GateFlags::TutorialTargetAngle(); }
    static bool PositiveRotation() { return GateFlags::TutorialPositiveRotation(); }
    static int32_t GroupID() { return GateFlags::TutorialGroupID(); }

    // From the first step.
    void Play();
    // With `won`, the current step is reported as completed.
    void Stop(bool won);
    // Ends the current step now, if there is one (the camera calls it when a camera step's
    // drag ends).
    void CompleteStep();
    // Reports the step just ended and plays the next.
    void StepCompleted();
    void TrackStep();
    // Finishes a step whose hints closed with an animation.
    void EndAnimations();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    const std::vector<SphereSegment*>& StepUnlockedSegments() const override;
    int32_t StepGroupID() const override;
    float StepTargetAngle() const override;
    bool StepPositiveRotation() const override;

private:
    const TutorialStep* current() const;
    TutorialStep* current();
    void playCurrent();
    void wrongMoveCheck();
};
