/*
 * Turns the camera around a target by dragging one finger. Update tracks a single touch and
 * applies the rotation, while FixedUpdate casts a ray once for each new touch. The two meet in
 * `mouseDown`: Update sets it when a touch begins and does not rotate until FixedUpdate has
 * cleared it, and `raycast` then tells whether the touch hit something, in which case the drag
 * does not turn the camera. Long drags also complete a tutorial step or send an analytics event.
 */
#include "session/CameraBehaviour.h"

#include <cmath>

#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/scene/Transform.h"
#include "core/GateFlags.h"
#include "platform/services/Analytics.h"
#include "session/Tutorial.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vector3;

void CameraBehaviour::Awake() {
    cCamera = gameObject().GetComponentInChildren<engine::Camera>(true);
    cTransform = &transform();
    // A Bloom that is already set is kept; the camera's own is only the fallback.
    if (!Bloom && cCamera) Bloom = &cCamera->bloom;
}

void CameraBehaviour::Reset() {
    animating = false;
    mouseDown = false;
    mousePressed = false;
    raycast = false;
    if (cTransform) {
        // Relative to the anchor the start animation turns, so the two never add up.
        cTransform->setLocalRotation(engine::Quaternion::identity());
        cTransform->setLocalPosition(Vector3::zero());
    }
    if (Bloom) Bloom->enabled = false;
    tutorialCompleteStep = false;
}

bool CameraBehaviour::gated() const {
    // Input is ignored when players may not act at all, when a tutorial runs without having
    // enabled the camera, or during an animation.
    return !GateFlags::PlayerInputAllowed() || (GateFlags::TutorialPlaying && !GateFlags::CameraControlsEnabled) || animating;
}

void CameraBehaviour::releaseTouch() {
    _touchId = -1;
    // The tutorial step noted during the drag is completed only when the finger is let go, and
    // clearing the flag keeps it to once per drag.
    if (tutorialCompleteStep) {
        if (Tutorial::CurrentTutorial) Tutorial::CurrentTutorial->CompleteStep();
        tutorialCompleteStep = false;
    }
}

void CameraBehaviour::Update() {
    if (gated()) return;

    const int count = Input::touchCount();
    for (int i = 0; i < count; ++i) {
        engine::Touch t = Input::GetTouch(i);
        // `_touchId` is a position in the touch list, with -1 for none. While it is set, further
        // fingers are not picked up.
        if (i == _touchId && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) {
            releaseTouch();
            break;
        }
        if (t.phase == TouchPhase::Began && _touchId == -1) {
            _touchId = i;
            mouseDown = true;
            startMousePosition = {t.position.x, t.position.y, 0.0f};
        }
    }

    if (_touchId < 0) {
        mousePressed = false;
    } else if (_touchId < count) {
        engine::Touch t = Input::GetTouch(_touchId);
        // The frame in which a touch begins does not count as pressed, so its position is stored
        // first and the next movement is measured from it.
        mousePressed = t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary;
        mousePosition = {t.position.x, t.position.y, 0.0f};
    } else {
        // The tracked finger went without an end we saw (another one lifted before it):
        // it has ended, or no later touch would ever be tracked.
        releaseTouch();
        mousePressed = false;
    }

    // ScreenToWorldPoint in FixedUpdate takes z as the depth, here the distance to the target
    // along the world's z axis.
    if (Target && cCamera) mousePosition.z = std::fabs(Target->position().z - cCamera->transform().position().z);

    if (mousePressed && !mouseDown && !raycast && Target) {
        const int height = engine::Screen::height();
        // Scales pixels to the reference height, so the same share of the screen turns the camera
        // equally far: at twice that height k is 0.5.
        const float k = height > 0 ? ReferenceScreenHeight / static_cast<float>(height) : 1.0f;
        const Vector3 pivot = Target->position();
        cTransform->RotateAround(pivot, cTransform->up(), (mousePosition.x - previousMousePosition.x) * k * HorizontalSpeed * SpeedScale);
        // right() is read after the horizontal turn, so the vertical one uses the axis as it now
        // stands.
        cTransform->RotateAround(pivot, cTransform->right(),
                                 -(mousePosition.y - previousMousePosition.y) * k * VerticalSpeed * SpeedScale);

        const Vector3 d = (mousePosition - startMousePosition) * k;
        // The threshold is compared with a squared length, so it must be given squared as well.
        const bool longDrag = d.sqrMagnitude() > TutorialDragThreshold;
        if (GateFlags::TutorialPlaying && GateFlags::CameraControlsEnabled && longDrag) tutorialCompleteStep = true;
        if (!trackTutorialMove && !GateFlags::TutorialPlaying && Tutorial::CurrentTutorial && longDrag) {
            trackTutorialMove = true;
            engine::Analytics::CustomEvent("tutorialCameraMove");
        }
    }

    // Stored in every ungated frame, even without a rotation, so the next difference spans a
    // single step.
    previousMousePosition = mousePosition;
}

void CameraBehaviour::FixedUpdate() {
    if (animating || !mouseDown) return;
    if (cCamera) {
        const Vector3 origin = cCamera->transform().position();
        const Vector3 through = cCamera->ScreenToWorldPoint(mousePosition);
        raycast = engine::Physics::Raycast(engine::Ray{origin, (through - origin).normalized()});
    } else {
        raycast = false;
    }
    // Marks the touch as tested; until this runs, Update holds back the rotation.
    mouseDown = false;
}

// Returns false for an unknown name and then leaves `out` untouched.
bool CameraBehaviour::InspectField(std::string_view field, std::string& out) const {
    if (field == "animating") out = engine::InspectFormat::Of(animating);
    else if (field == "raycast") out = engine::InspectFormat::Of(raycast);
    else if (field == "mousePressed") out = engine::InspectFormat::Of(mousePressed);
    else if (field == "_touchId") out = engine::InspectFormat::Of(_touchId);
    else return false;
    return true;
}
