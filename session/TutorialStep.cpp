/*
 * Plays one tutorial step: shows its hints, opens the controls it needs, locks the other buttons
 * and detects its end. Play records the ring's starting angle, Update watches the turn and the
 * snap, and Stop closes the hints. Stop then either releases the controls and fires OnCompleted at
 * once, or, when hints close with an animation, leaves both the release and the advance to the
 * tutorial's delayed EndAnimations.
 */
#include "session/TutorialStep.h"

#include <algorithm>

#include "core/Sphere.h"
#include "core/SphereSegmentGroup.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "session/SphereSwitcher.h"
#include "session/Tutorial.h"

namespace {

// The sphere whose snap and grip the step watches: the one being played.
Sphere* playedSphere() {
    // The switcher's sphere comes first; the tutorial's own serves when there is no switcher or it
    // has no current sphere.
    if (SphereSwitcher::Instance && SphereSwitcher::Instance->CurrentSphere) return SphereSwitcher::Instance->CurrentSphere;
    Tutorial* t = Tutorial::CurrentTutorial;
    return t ? t->sphere : nullptr;
}

} // namespace

void TutorialStep::Play() {
    for (engine::GameObject* o : GOsToActivate) {
        if (!o) continue;
        o->SetActive(true);
        if (auto* tween = o->GetComponent<engine::PanelTween>()) tween->toggle();
    }
    if (EmptyStep) {
        Tutorial::OverrideWrongSwipes = true;
        GateFlags::TutorialPlaying = false;
        // An empty step leaves here, so it locks no buttons and hooks no clicks.
        return;
    }
    GateFlags::TutorialPlaying = true;
    GateFlags::CameraControlsEnabled = CameraControls;
    Tutorial* tutorial = Tutorial::CurrentTutorial;
    if (!UnlockedSegments.empty()) {
        GateFlags::SphereControlsEnabled = true;
        // Cleared first, so a GroupID with no match leaves it null, and Update then does nothing.
        group = nullptr;
        if (tutorial && tutorial->sphere)
            for (const auto& g : tutorial->sphere->SegmentGroups)
                if (g->ID == GroupID) {
                    group = g.get();
                    break;
                }
        startAngle = group ? group->Angle() : 0.0f;
        // A ring at 30 degrees gets the target 120 for a positive turn, or -60 for a negative one.
        targetAngle = startAngle + (PositiveRotation ? 90.0f : -90.0f);
        toStop = false;
    }
    if (tutorial) {
        for (engine::Button* b : tutorial->buttons) {
            if (!b) continue;
            if (std::find(UnlockedButtons.begin(), UnlockedButtons.end(), b) == UnlockedButtons.end()) b->interactable = false;
        }
    }
    for (engine::Button* b : UnlockedButtons) {
        if (!b) continue;
        b->interactable = true;
        // The handler holds this step's address, so the steps vector must not reallocate while it
        // is hooked. The id is kept for removing the handler in Stop.
        clickHooks.emplace_back(b, b->onClick.AddListener([this] { Stop(); }));
    }
    stopped = false;
}

void TutorialStep::Update() {
    if (!group || stopped) return;
    Sphere* sphere = playedSphere();
    if (!sphere) return;
    if (toStop) {
        // The end waits for the snap to finish, so the next step does not start while the sphere
        // is still moving.
        if (!sphere->Snapping()) Stop();
        return;
    }
    // The sign is turned so that progress grows in the wanted direction: a negative turn from 30
    // to -20 gives 50, past the half way mark of 45.
    const float progress = PositiveRotation ? group->Angle() - startAngle : startAngle - group->Angle();
    // The finger has let go past half way: the sphere snaps on to the target.
    if (progress >= 45.0f && !sphere->GroupSelected()) toStop = true;
}

void TutorialStep::Stop() {
    // A second press during the closing animation would otherwise toggle the hints open again and
    // schedule another end.
    if (stopped) return;
    stopped = true;
    float longest = 0.0f;
    for (engine::GameObject* o : GOsToActivate) {
        if (!o) continue;
        if (auto* tween = o->GetComponent<engine::PanelTween>()) {
            tween->toggle();
            // The wait covers the slowest hint: durations of 0.3 and 0.5 give 0.5.
            longest = std::max(longest, tween->duration());
        } else {
            o->SetActive(false);
        }
    }
    Tutorial* tutorial = Tutorial::CurrentTutorial;
    if (longest > 0.0f && tutorial) {
        tutorial->Invoke(Tutorial::EndAnimationsCall, [tutorial] { tutorial->EndAnimations(); }, longest);
        return;
    }
    // Released before OnCompleted, whose listener may play the next step at once; releasing
    // afterwards would undo the flags and button locks that step has just set.
    release();
    for (auto& [button, id] : clickHooks) button->onClick.RemoveListener(id);
    clickHooks.clear();
    OnCompleted.Invoke();
}

void TutorialStep::release() {
    GateFlags::CameraControlsEnabled = !CameraControls;
    if (!UnlockedSegments.empty()) GateFlags::SphereControlsEnabled = false;
    if (Tutorial* tutorial = Tutorial::CurrentTutorial)
        for (engine::Button* b : tutorial->buttons)
            if (b) b->interactable = true;
}
