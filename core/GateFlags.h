#pragma once
// What the player may move right now. The sphere and the camera only read these, so the
// puzzle needs nothing from the game above it; only its owner writes a flag, and every reader
// and writer names it here (grep "GateFlags::Paused =" finds who sets it). The owners'
// own names for them: Paused is PauseController.Paused, InMenu UIMainMenu.InMenu,
// HelpActive UIHelpButton.HelpActive, TutorialPlaying Tutorial.Playing, and the two
// controls flags and CurrentTutorial Tutorial's of the same name.
#include <cstdint>
#include <vector>

class SphereSegment;

// The current step of the running tutorial, as the sphere sees it.
class TutorialGuide {
public:
    virtual ~TutorialGuide() = default;
    // Past the last step these read as no segments, group -1, target 0 and positive.
    virtual const std::vector<SphereSegment*>& StepUnlockedSegments() const = 0;
    virtual int32_t StepGroupID() const = 0;
    virtual float StepTargetAngle() const = 0;
    virtual bool StepPositiveRotation() const = 0;
};

struct GateFlags {
    inline static bool Paused = false;
    inline static bool InMenu = true;
    inline static bool HelpActive = false;

    inline static bool TutorialPlaying = false;
    inline static bool CameraControlsEnabled = false;
    inline static bool SphereControlsEnabled = false;
    // The running tutorial, if any (between its steps Playing is false).
    inline static const TutorialGuide* CurrentTutorial = nullptr;

    // Whether a play session exists; without one no sphere counts as solved.
    inline static bool SessionPresent = false;

    // Nothing stops the sphere's input: not paused, not in the menu, no help shown.
    static bool PlayerInputAllowed() { return !Paused && !InMenu && !HelpActive; }

    static const std::vector<SphereSegment*>& TutorialUnlockedSegments() {
        static const std::vector<SphereSegment*> none;
        return CurrentTutorial ? CurrentTutorial->StepUnlockedSegments() : none;
    }
    static int32_t TutorialGroupID() { return CurrentTutorial ? CurrentTutorial->StepGroupID() : -1; }
    static float TutorialTargetAngle() { return CurrentTutorial ? CurrentTutorial->StepTargetAngle() : 0.0f; }
    static bool TutorialPositiveRotation() { return CurrentTutorial ? CurrentTutorial->StepPositiveRotation() : true; }
};
