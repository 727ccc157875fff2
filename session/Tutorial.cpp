#include "session/Tutorial.h"

const TutorialStep* Tutorial::currentStepOfCurrent() {
    Tutorial* t = CurrentTutorial;
    if (!t || t->currentStep < 0 || t->currentStep >= static_cast<int>(t->steps.size())) return nullptr;
    return &t->steps[static_cast<size_t>(t->currentStep)];
}

const std::vector<SphereSegment*>& Tutorial::UnlockedSegments() {
    static const std::vector<SphereSegment*> none;
    const TutorialStep* s = currentStepOfCurrent();
    return s ? s->UnlockedSegments : none;
}

float Tutorial::TargetAngle() {
    const TutorialStep* s = currentStepOfCurrent();
    return s ? s->targetAngle : 0.0f;
}

bool Tutorial::PositiveRotation() {
    const TutorialStep* s = currentStepOfCurrent();
    return s ? s->PositiveRotation : true;
}

int32_t Tutorial::GroupID() {
    const TutorialStep* s = currentStepOfCurrent();
    return s ? s->GroupID : -1;
}

void Tutorial::CompleteStep() {
    // Until steps can run and stop themselves, ending one moves on to the next.
    if (currentStep >= 0 && currentStep < static_cast<int>(steps.size())) ++currentStep;
}

void Tutorial::OnDestroy() {
    if (CurrentTutorial == this) CurrentTutorial = nullptr;
}
