#include "session/Tutorial.h"

#include "core/SphereEvents.h"
#include "platform/services/Analytics.h"

Tutorial* CurrentTutorialSlot::get() const {
    return const_cast<Tutorial*>(dynamic_cast<const Tutorial*>(GateFlags::CurrentTutorial));
}

CurrentTutorialSlot& CurrentTutorialSlot::operator=(Tutorial* t) {
    GateFlags::CurrentTutorial = t;
    return *this;
}

const TutorialStep* Tutorial::current() const {
    if (currentStep < 0 || currentStep >= static_cast<int>(steps.size())) return nullptr;
    return &steps[static_cast<size_t>(currentStep)];
}

const std::vector<SphereSegment*>& Tutorial::StepUnlockedSegments() const {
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

void Tutorial::CompleteStep() {
    // Until steps can run and stop themselves, ending one moves on to the next.
    if (currentStep >= 0 && currentStep < static_cast<int>(steps.size())) ++currentStep;
}

void Tutorial::Awake() {
    SphereEvents::RevertedBetweenSteps.AddListener(
        [this] {
            if (CurrentTutorial == this) engine::Analytics::CustomEvent("tutorialRevert");
        },
        this);
}

void Tutorial::OnDestroy() {
    SphereEvents::RevertedBetweenSteps.RemoveListeners(this);
    if (CurrentTutorial == this) CurrentTutorial = nullptr;
}
