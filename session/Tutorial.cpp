/*
 * Runs a list of steps one after another and watches for too many wrong moves. Play registers the
 * tutorial in the shared gate flags and starts the first step; when a step ends, StepCompleted
 * reports it, detaches from it and plays the next, and after the last one Stop clears the flags. A
 * step reaches StepCompleted through its OnCompleted event, or through EndAnimations when its
 * hints close with an animation. Update drives the current step while this tutorial is the
 * registered one.
 */
#include "session/Tutorial.h"

#include "core/Sphere.h"
#include "core/SphereEvents.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/Button.h"
#include "platform/services/Analytics.h"

Tutorial* CurrentTutorialSlot::get() const {
    // A null pointer, or a guide that is not a Tutorial, comes out as null.
    return const_cast<Tutorial*>(dynamic_cast<const Tutorial*>(GateFlags::CurrentTutorial));
}

CurrentTutorialSlot& CurrentTutorialSlot::operator=(Tutorial* t) {
    GateFlags::CurrentTutorial = t;
    return *this;
}

const TutorialStep* Tutorial::current() const {
    // Null before the first step, past the last and for an empty list; Stop relies on this by
    // setting currentStep to the list's size.
    if (currentStep < 0 || currentStep >= static_cast<int>(steps.size())) return nullptr;
    return &steps[static_cast<size_t>(currentStep)];
}

TutorialStep* Tutorial::current() {
    if (currentStep < 0 || currentStep >= static_cast<int>(steps.size())) return nullptr;
    return &steps[static_cast<size_t>(currentStep)];
}

const std::vector<SphereSegment*>& Tutorial::StepUnlockedSegments() const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::vector<SphereSegment*> none;
    const TutorialStep* s = current();
    return s ? s->UnlockedSegments : none;
}

int32_t Tutorial::StepGroupID() const {
    const TutorialStep* s = current();
    return s ? s->GroupID : -1;
}

float Tutorial::StepTargetAngle() const {
    const TutorialStep* s = current();
    return s ? s->targetAngle : 0.0f;
}

bool Tutorial::StepPositiveRotation() const {
    const TutorialStep* s = current();
    return s ? s->PositiveRotation : true;
}

void Tutorial::playCurrent() {
    TutorialStep* step = current();
    if (!step) return;
    step->Play();
    // Registered under this as owner, so that Stop and StepCompleted can detach it. A listener
    // left behind would advance the tutorial twice when the step is played again.
    step->OnCompleted.AddListener([this] { StepCompleted(); }, this);
}

void Tutorial::Play() {
    currentStep = 0;
    // Set before playCurrent, since the step reads CurrentTutorial to find its ring and the
    // buttons to lock. The two flags below also come first, because an empty step changes both.
    CurrentTutorial = this;
    OverrideWrongSwipes = false;
    GateFlags::TutorialPlaying = true;
    playCurrent();
}

void Tutorial::Stop(bool won) {
    if (TutorialStep* step = current()) {
        // Detached before the step stops; otherwise its OnCompleted would call StepCompleted and
        // play the next step.
        step->OnCompleted.RemoveListeners(this);
        step->Stop();
        if (won) TrackStep();
    }
    // A step closing meanwhile belongs to this run: a run started next must not see it end,
    // and the buttons it locked are the player's again.
    CancelInvoke(EndAnimationsCall);
    for (engine::Button* b : buttons)
        if (b) b->interactable = true;
    for (engine::GameObject* o : wrongSwipesGOs)
        if (o) o->SetActive(false);
    wrongSwipesShown = false;
    currentStep = static_cast<int>(steps.size());
    CurrentTutorial = nullptr;
    OverrideWrongSwipes = false;
    GateFlags::TutorialPlaying = false;
}

void Tutorial::CompleteStep() {
    // Does not advance by itself: the step's Stop leads to StepCompleted, at once or after the
    // closing animation.
    if (TutorialStep* step = current()) step->Stop();
}

void Tutorial::StepCompleted() {
    // Reported before the increment, so the event carries the index of the step that ended.
    TrackStep();
    if (TutorialStep* step = current()) step->OnCompleted.RemoveListeners(this);
    ++currentStep;
    // Passes false because the last step has just been reported.
    if (currentStep >= static_cast<int>(steps.size())) Stop(false);
    else playCurrent();
}

void Tutorial::TrackStep() {
    engine::Analytics::CustomEvent("tutorialStepCompleted", {{"tutorial", TutorialID}, {"step", currentStep}});
}

void Tutorial::EndAnimations() {
    TutorialStep* step = current();
    if (!step) return;
    // The closing animation leaves the hints active, so they are switched off here.
    for (engine::GameObject* o : step->GOsToActivate)
        if (o) o->SetActive(false);
    step->release();
    // Called directly, since a step that closes with an animation returns before invoking
    // OnCompleted.
    StepCompleted();
}

void Tutorial::Start() {
    if (buttons.empty()) buttons = gameObject().scene().FindObjectsOfType<engine::Button>(true);
}

void Tutorial::Update() {
    // Both tutorials share the flags; only the running one has work to do.
    if (CurrentTutorial != this) return;
    if (GateFlags::TutorialPlaying) {
        if (TutorialStep* step = current()) step->Update();
        else if (!OverrideWrongSwipes) return;
    } else if (!OverrideWrongSwipes) {
        // An empty step clears TutorialPlaying but sets OverrideWrongSwipes, which keeps the
        // wrong-move check running.
        return;
    }
    wrongMoveCheck();
}

void Tutorial::wrongMoveCheck() {
    if (wrongSwipes < 1 || !sphere) return;
    // Moves taken back do not count: with wrongSwipes at 3, 5 rotations and 2 cancels give 3 and
    // show the hint, and one more cancel gives 2 and brings the step's own hints back.
    // wrongSwipesShown limits the switch, and the analytics event, to the moment of crossing.
    const int n = sphere->Rotations - sphere->Cancels;
    TutorialStep* step = current();
    if (n < wrongSwipes && wrongSwipesShown) {
        if (step)
            for (engine::GameObject* o : step->GOsToActivate)
                if (o) o->SetActive(true);
        for (engine::GameObject* o : wrongSwipesGOs)
            if (o) o->SetActive(false);
        wrongSwipesShown = false;
    } else if (n >= wrongSwipes && !wrongSwipesShown) {
        if (step)
            for (engine::GameObject* o : step->GOsToActivate)
                if (o) o->SetActive(false);
        for (engine::GameObject* o : wrongSwipesGOs)
            if (o) o->SetActive(true);
        wrongSwipesShown = true;
        engine::Analytics::CustomEvent("tutorialWrongMoves");
    }
}

void Tutorial::Awake() {
    SphereEvents::RevertedBetweenSteps.AddListener(
        [this] {
            // Tutorials that are not running listen too, so they must stay silent here.
            if (CurrentTutorial == this) engine::Analytics::CustomEvent("tutorialRevert");
        },
        this);
}

void Tutorial::OnDestroy() {
    SphereEvents::RevertedBetweenSteps.RemoveListeners(this);
    // Another tutorial may have registered since; its pointer is left alone.
    if (CurrentTutorial == this) CurrentTutorial = nullptr;
}
