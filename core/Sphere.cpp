/*
 * Turns the rings of the sphere by finger, undo, scramble or replay, and tests whether it is
 * solved. Update() follows the touch, drags the chosen ring and runs the snap and undo motions,
 * while FixedUpdate() finds the piece under the finger. When a turn ends, its pieces take over the
 * groups and drag directions of the places they reached; revertStates keeps what an undo needs.
 * ApplyTurn() and ApplyUndo() do the same in one step, without animation. Awake() must run first,
 * since Reset() and Load() rest on the start arrangement it stores.
 */
#include "core/Sphere.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "core/GateFlags.h"
#include "core/SideHelper.h"
#include "core/SphereEvents.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/time/Time.h"
#include "platform/services/Json.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float LargestFloat = std::numeric_limits<float>::max();
constexpr float ReferenceHeight = 1280.0f;
// Distance under which a piece counts as sitting on a snapshot's centre. It must stay below the
// gap between neighbouring places, or a piece could take the wrong place's data.
constexpr float minDist = 0.1f;

// The shorter way round to a target angle, undoing the wrap of stored angles.
float unwrap(float b) {
    if (b > 90.0f) return b - 360.0f;
    if (b < -90.0f) return b + 360.0f;
    return b;
}

// A turn in degrees as quarter turns -1, 0, 1 or 2: the arrangement only knows the turn
// modulo a full one.
int32_t quarterTurnsOf(float degrees) {
    // 270 gives q = 3, which becomes -1; -270 gives q = -3, then (-3 + 4) % 4 = 1. Adding 4 is
    // needed because % keeps the sign of a negative q. A full turn of 360 gives 0.
    const long q = std::lround(static_cast<double>(degrees) / 90.0);
    const int32_t m = static_cast<int32_t>(((q % 4) + 4) % 4);
    return m == 3 ? -1 : m;
}

// The smaller angle of a swipe to a pair of drag directions. A direction that is zero on
// screen (it points along the view) says nothing about the swipe, so it does not count;
// with both zero the pair cannot be chosen.
float pairAngle(Vector2 swipe, Vector2 p, Vector2 n) {
    bool pz = p.sqrMagnitude() <= 1e-10f, nz = n.sqrMagnitude() <= 1e-10f;
    if (pz && nz) return LargestFloat;
    if (pz) return Vector2::Angle(swipe, n);
    if (nz) return Vector2::Angle(swipe, p);
    return std::min(Vector2::Angle(swipe, p), Vector2::Angle(swipe, n));
}

} // namespace

// ---- creation -------------------------------------------------------------------------

void Sphere::Awake() {
    cTransform = &transform();
    _sideHelpers = gameObject().GetComponentsInChildren<SideHelper>();
    segments = gameObject().GetComponentsInChildren<SphereSegment>();
    segmentsSet = true;
    // The arrangement found here is taken as the solved one: Reset() brings back these snapshots,
    // and Load() accepts only states that fit the places built from them.
    startStates.clear();
    startStates.reserve(segments.size());
    for (SphereSegment* s : segments) startStates.push_back(Snapshot(s));
    slots_.Clear();
    const Quaternion toSphere = Quaternion::Inverse(cTransform->rotation());
    std::vector<Vector3> places;
    for (const SegmentState& st : startStates) {
        SlotGrid::Slot slot{toSphere * (st.Center - cTransform->position()), {}, st.IDs, st.Vectors};
        for (const SphereSegmentGroup* g : st.Groups) slot.GroupIDs.push_back(g->ID);
        // SlotGrid::Fits() sorts a record's group IDs before comparing, so the slot's own list
        // must be sorted too.
        std::sort(slot.GroupIDs.begin(), slot.GroupIDs.end());
        places.push_back(slot.Centre);
        slots_.Add(std::move(slot));
    }
    turns_.Build(places, SegmentGroups, segments, toSphere, cTransform);
    turns_.Solved();
}

void Sphere::OnEnable() { _isAssambled = false; }

std::vector<SphereSegment*> Sphere::getSegments() const {
    return gameObject().GetComponentsInChildren<SphereSegment>();
}

Sphere::SegmentState Sphere::Snapshot(SphereSegment* s) const {
    SegmentState st;
    snapshotInto(st, s);
    return st;
}

// Records what belongs to the place rather than to the piece: centre, drag directions and groups.
// Filling an existing st lets its lists reuse their memory.
void Sphere::snapshotInto(SegmentState& st, SphereSegment* s) const {
    st.Segment = s;
    st.Center = centreOf(s);
    st.IDs = s->_directionIDs;
    st.Vectors = s->_directionVectors;
    st.Groups.clear();
    for (const auto& g : SegmentGroups)
        if (g->Contains(s)) st.Groups.push_back(g.get());
}

void Sphere::putIntoGroups(SphereSegment* s, const std::vector<SphereSegmentGroup*>& groups) {
    // Membership changes here without the help of turns_, so what it knew is dropped;
    // placesKnown() lets it learn the arrangement again from the centres.
    turns_.Forget();
    for (const auto& g : SegmentGroups) g->Remove(s);
    for (SphereSegmentGroup* g : groups) g->Segments.push_back(s);
}

void Sphere::UpdateSegmentGroups(SphereSegmentGroup* group) {
    handOverByCentres(group);
    tell(SphereEvents::RotationStopped);
}

// Runs after the ring has turned, with states still holding the snapshots from before. For each
// old centre it finds the piece sitting there now and gives it that place's directions and groups:
// if the turn brought A to B's old centre, A receives B's data. Stale snapshots would hand out the
// data of an earlier turn.
void Sphere::handOverByCentres(SphereSegmentGroup* group) {
    turns_.Forget();
    // The members only change groups here, they do not move: their centres are taken once
    // (a centre is a world-space bounds, the dearest part of a replayed move).
    centres_.clear();
    for (SphereSegment* candidate : group->Segments) centres_.emplace_back(candidate, centreOf(candidate));
    auto centreOfMember = [&](SphereSegment* seg) {
        for (const auto& [owner, c] : centres_)
            if (owner == seg) return c;
        return centreOf(seg);
    };
    for (const SegmentState& s : states) {
        SphereSegment* m = nullptr;
        for (SphereSegment* candidate : group->Segments)
            if (Vector3::Distance(centreOfMember(candidate), s.Center) < minDist) {
                m = candidate;
                break;
            }
        if (!m || m == s.Segment) continue;
        m->_directionIDs = s.IDs;
        m->_directionVectors = s.Vectors;
        // The piece leaves and rejoins the ring's list here, which is possible only because the
        // search over group->Segments has already ended.
        putIntoGroups(m, s.Groups);
    }
}

// Answers whether turns_ can carry out a turn. If it does not know the arrangement, the centres
// are measured once, relative to the sphere, and Learn() decides. On false the callers hand pieces
// over by their centres instead.
bool Sphere::placesKnown() {
    // A ring on its way somewhere has pieces between places.
    if (selectedGroup || reverting || randomRotatingGroup || !turns_.Fits(SegmentGroups)) return false;
    if (turns_.Known()) return true;
    const Quaternion toSphere = Quaternion::Inverse(cTransform->rotation());
    placeCentres_.clear();
    for (SphereSegment* s : segments) placeCentres_.push_back(toSphere * (centreOf(s) - cTransform->position()));
    return turns_.Learn(placeCentres_);
}

SphereSegmentGroup* Sphere::groupByID(int32_t id) const {
    for (const auto& g : SegmentGroups)
        if (g->ID == id) return g.get();
    return nullptr;
}

// ---- frame step -----------------------------------------------------------------------

bool Sphere::tutorialGating() const { return GateFlags::TutorialPlaying && GateFlags::SphereControlsEnabled; }

float Sphere::referenceScale() const {
    int h = engine::Screen::height();
    return h > 0 ? ReferenceHeight / static_cast<float>(h) : 1.0f;
}

Vector2 Sphere::toCameraPlane(Vector3 v) {
    if (!camera_) camera_ = engine::Camera::main();
    if (!camera_) return {v.x, v.y};
    // Undoing the camera's rotation leaves x across and y up the view. Depth is dropped, so a
    // direction straight along the view comes out as zero, the case pairAngle() handles.
    Vector3 c = Quaternion::Inverse(camera_->transform().rotation()) * v;
    return {c.x, c.y};
}

void Sphere::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::K)) engine::Log::Info(Save().ToJson());
    if (!GateFlags::PlayerInputAllowed()) return;
    if (GateFlags::TutorialPlaying && !GateFlags::SphereControlsEnabled && !reverting) return;
    if (randomRotatingGroup) {
        scrambleMotion();
        return;
    }
    if (Animating) return;

    // A float gaining each frame's delta drifts after hours and stops at 2^17 s; the total
    // is kept in double and TimeElapsed taken from it (unless someone set TimeElapsed).
    if (static_cast<float>(timeElapsedTotal) != TimeElapsed) timeElapsedTotal = TimeElapsed;
    timeElapsedTotal = std::min(timeElapsedTotal + static_cast<double>(engine::Time::deltaTime()),
                                static_cast<double>(MaximumTimeElapsed));
    TimeElapsed = static_cast<float>(timeElapsedTotal);
    trackTouch();
    camera_ = engine::Camera::main();
    // pick() passes mousePosition to ScreenToWorldPoint(), which needs a depth. It is set after
    // trackTouch(), because that resets z to 0, and is the camera's distance from the sphere's
    // centre along the world z axis.
    if (camera_) mousePosition.z = std::fabs(transform().position().z - camera_->transform().position().z);
    if (!drag()) return;
    if (mouseUp) Snap();
    if (snapping) snapMotion();
    if (reverting) revertMotion();
    previousMousePosition = mousePosition;
}

void Sphere::trackTouch() {
    const int count = engine::Input::touchCount();
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        engine::Touch t = engine::Input::GetTouch(i);
        if (i == _touchId && (t.phase == engine::TouchPhase::Canceled || t.phase == engine::TouchPhase::Ended)) {
            _touchId = -1;
            mouseUp = true;
            break;
        }
        if (t.phase == engine::TouchPhase::Began && _touchId == -1) {
            _touchId = i;
            mouseUp = false;
            // mouseDown stays set until pick() has handled the touch in a fixed step, and drag()
            // waits for that. The movement sum, the position list and the control mode start
            // afresh, so nothing of the previous swipe counts.
            mouseDown = true;
            mousePressedTime = engine::Time::time();
            mousePressedPosition = t.position;
            mouseMovement = {};
            mousePositionList.clear();
            useOriginalDirection = true;
            canChangeControls = true;
        }
    }
    if (_touchId == -1) {
        mousePressed = false;
        mouseUp = true;
    } else if (_touchId >= count) {
        // The followed touch has dropped off the list without an end phase being seen; treating it
        // as a release lets the ring still snap.
        _touchId = -1;
        mousePressed = false;
        mouseUp = true;
    } else {
        engine::Touch t = engine::Input::GetTouch(_touchId);
        mousePressed = t.phase == engine::TouchPhase::Moved || t.phase == engine::TouchPhase::Stationary;
        mouseUp = t.phase == engine::TouchPhase::Ended;
        mousePosition = {t.position.x, t.position.y, 0.0f};
    }
}

bool Sphere::drag() {
    if (!mousePressed || mouseDown || !raycast || snapping || reverting || !selectedSegment) return true;

    mousePositionList.push_back(mousePosition);
    const float scale = referenceScale();
    Vector2 movement = Vector2{mousePosition.x - previousMousePosition.x, mousePosition.y - previousMousePosition.y} * scale;
    if (static_cast<int>(mousePositionList.size()) > MaximumMousePositions) mousePositionList.erase(mousePositionList.begin());
    mouseMovement += movement;
    Vector2 swipe = mouseMovement.normalized();

    if (!selectedGroup) {
        if (mouseMovement.magnitude() < MinimumDetectedMovement) return true;
        // A finger back on its starting point gives no direction to choose by.
        if (swipe.sqrMagnitude() == 0.0f) return true;
        SphereSegmentGroup* g = SelectGroupForMovement(swipe);
        if (!g) return true;
        selectedGroup = g;
        if (tutorialGating() && g->ID != GateFlags::TutorialGroupID()) {
            selectedGroup = nullptr;
            selectedSegment = nullptr;
            return false;
        }
        // The snapshots must be taken before the ring first moves: the handover after the snap and
        // a later undo both depend on the centres and groups from before the turn.
        states.clear();
        states.reserve(g->Segments.size());
        for (SphereSegment* s : g->Segments) states.push_back(Snapshot(s));
        startAngle = g->Angle();
        for (SphereSegment* s : g->Segments) s->SaveRotation();
        g->SaveAngle();
    }

    // Decides between straight and circular dragging. When the latest MaximumMousePositions
    // positions run more than 45 degrees away from both first directions, the directions follow
    // the turning piece for the rest of the touch. A swipe at 80 degrees to one and 100 to the
    // other has smaller = 80 and switches; one at 10 and 170 stays straight.
    if (canChangeControls && useOriginalDirection && static_cast<int>(mousePositionList.size()) == MaximumMousePositions) {
        const Vector3& oldest = mousePositionList.front();
        Vector2 v{mousePosition.x - oldest.x, mousePosition.y - oldest.y};
        if (v != Vector2{}) {
            float m = Vector2::Angle(v, originalPositiveDirection);
            float r = Vector2::Angle(v, originalNegativeDirection);
            float smaller = std::min(m, r);
            if (smaller > 45.0f && smaller < 135.0f) {
                useOriginalDirection = false;
                canChangeControls = false;
            }
        }
        Vector2 fromPress{mousePosition.x - mousePressedPosition.x, mousePosition.y - mousePressedPosition.y};
        if (fromPress.magnitude() * scale > ControlsSelectionDistance) canChangeControls = false;
    }

    if (!useOriginalDirection) UpdatePositiveDirection(movement);

    Vector2 p = useOriginalDirection ? originalPositiveDirection : positiveDirection;
    Vector2 n = useOriginalDirection ? originalNegativeDirection : negativeDirection;
    float a = Vector2::Angle(movement, p);
    float b = Vector2::Angle(movement, n);
    bool negative = b < a;
    Vector2 d = negative ? n : p;
    // Only the part of the movement along the chosen direction turns the ring. With movement (3,
    // 4) and d = (1, 0) the dot product is 3, so len is 3 and the 4 across it is ignored. A zero
    // direction turns nothing.
    float len = d.sqrMagnitude() > 0.0f ? std::fabs(Vector2::Dot(movement, d)) / d.magnitude() : 0.0f;
    float turn = len * (useOriginalDirection ? DragAndDropSpeed : CircularDragAndDropSpeed);
    MoveSelectedGroup(negative ? -turn : turn);
    return true;
}

// Picks the ring and direction pair whose image on the screen lies closest to the swipe, among the
// groups that hold the selected piece and for which it has directions. The pair is stored both as
// the original and as the current directions. Null when no pair can be judged.
SphereSegmentGroup* Sphere::SelectGroupForMovement(Vector2 swipe) {
    float best = LargestFloat;
    SphereSegmentGroup* result = nullptr;
    Vector2 bestP, bestN;
    if (selectedSegment) {
        const Vector3 center = selectedSegment->Center();
        for (const auto& gp : SegmentGroups) {
            SphereSegmentGroup* g = gp.get();
            if (!g->Contains(selectedSegment) || !selectedSegment->ContainsID(g->ID)) continue;
            Vector3 nrm = Vector3::Cross(center, g->RotationAxis).normalized();
            for (Vector3 d : selectedSegment->GetDirections(g->ID)) {
                Vector2 p = toCameraPlane(d);
                // nrm lies along the path of the piece as the ring turns, and the opposite drag
                // direction is d with its part along nrm reversed: with nrm = (1, 0, 0), d = (0.8,
                // 0.6, 0) gives (-0.8, 0.6, 0).
                Vector2 n = toCameraPlane(d - nrm * (2.0f * Vector3::Dot(d, nrm)));
                float angle = pairAngle(swipe, p, n);
                if (angle < best) {
                    best = angle;
                    result = g;
                    bestP = p;
                    bestN = n;
                }
            }
        }
    }
    positiveDirection = originalPositiveDirection = bestP;
    negativeDirection = originalNegativeDirection = bestN;
    return result;
}

void Sphere::UpdatePositiveDirection(Vector2 movement) {
    float best = LargestFloat;
    Vector2 bestP, bestN;
    if (selectedSegment && selectedGroup) {
        // The stored directions belong to the ring's position at the start of the drag. q is the
        // turn made since SaveRotation(), so it carries them to where the piece is now.
        Quaternion q = selectedSegment->Rotation() * Quaternion::Inverse(selectedSegment->SavedRotation);
        Vector3 nrm = Vector3::Cross(selectedSegment->Center(), selectedGroup->RotationAxis).normalized();
        for (Vector3 d0 : selectedSegment->GetDirections(selectedGroup->ID)) {
            Vector3 d = q * d0;
            Vector2 p = toCameraPlane(d);
            Vector2 n = toCameraPlane(d - nrm * (2.0f * Vector3::Dot(d, nrm)));
            float angle = pairAngle(movement, p, n);
            if (angle < best) {
                best = angle;
                bestP = p;
                bestN = n;
            }
        }
    }
    positiveDirection = bestP;
    negativeDirection = bestN;
}

void Sphere::MoveSelectedGroup(float movement) {
    if (!selectedGroup) return;
    selectedGroup->SetAngle(selectedGroup->Angle() + movement);
    TryPlayRotation(std::fabs(movement));
}

// Drops the touch and starts the snap, so a ring held between places heads for one of them. The
// motion itself runs in later calls of Update().
void Sphere::OnPause() {
    _touchId = -1;
    Snap();
}

// ---- fixed step: the pick -------------------------------------------------------------

engine::FrameRequest Sphere::FrameWanted() const {
    // The frame step's own gates: behind them nothing counts or moves.
    if (!GateFlags::PlayerInputAllowed()) return engine::FrameRequest::None();
    if (GateFlags::TutorialPlaying && !GateFlags::SphereControlsEnabled && !reverting) return engine::FrameRequest::None();
    if (randomRotatingGroup) return engine::FrameRequest::Now();
    if (Animating) return engine::FrameRequest::None();
    return engine::FrameRequest::Now();
}

// A new touch is looked up once. In circular dragging the lookup repeats, so that the piece now
// under the finger supplies the directions as the finger goes round.
void Sphere::FixedUpdate() {
    if (Animating || snapping || reverting) return;
    if (mouseDown) {
        pick(true);
    } else if (selectedGroup && !canChangeControls && !useOriginalDirection) {
        pick(false);
    }
}

void Sphere::pick(bool newTouch) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        // Nothing to look through: the touch picks nothing.
        if (newTouch) {
            raycast = false;
            mouseDown = false;
        }
        return;
    }
    Vector3 origin = cam->transform().position();
    float reach = 2.0f * Vector3::Distance(origin, transform().position());
    Vector3 target = cam->ScreenToWorldPoint(mousePosition);
    engine::Ray ray{origin, (target - origin).normalized()};
    engine::RaycastHit hit;
    bool hitSomething = ray.direction.sqrMagnitude() > 0.0f && engine::Physics::Raycast(ray, hit, reach);
    SphereSegment* seg = hitSomething && hit.transform ? hit.transform->gameObject().GetComponentInParent<SphereSegment>() : nullptr;

    if (newTouch) {
        raycast = hitSomething;
        if (hitSomething) {
            selectedSegment = seg;
            if (tutorialGating()) {
                const auto& unlocked = GateFlags::TutorialUnlockedSegments();
                if (std::find(unlocked.begin(), unlocked.end(), seg) == unlocked.end()) {
                    selectedSegment = nullptr;
                    raycast = false;
                }
            }
        }
        mouseDown = false;
        return;
    }
    if (seg && seg != selectedSegment && seg->ContainsID(selectedGroup->ID)) selectedSegment = seg;
}

// ---- snap -----------------------------------------------------------------------------

void Sphere::TryPlayRotation(float dAngle) {
    // Adds up the degrees turned, whichever way, and signals when the sum reaches
    // RotationAudioAngle. The excess is dropped: with a limit of 10, steps of 4 signal on the
    // third, at 12, and counting restarts from 0.
    rotationAudioAngle += std::fabs(dAngle);
    if (RotationAudioAngle <= rotationAudioAngle) {
        tell(SphereEvents::RotationPlayed);
        rotationAudioAngle = 0.0f;
    }
}

void Sphere::Snap() {
    if (!selectedGroup || reverting || snapping) return;
    snapping = true;
    const float a = selectedGroup->Angle();
    const float s = startAngle;
    const bool flick = (engine::Time::time() - mousePressedTime) <= MaximumSwipeDuration;
    if (tutorialGating()) {
        const bool positive = GateFlags::TutorialPositiveRotation();
        // The tutorial's turn counts as made past 45 degrees or by a flick the right way. The snap
        // direction is fixed here for the whole motion: a ring more than 90 degrees from its start
        // has gone too far and turns back, and a turn not made returns to its start.
        const bool done = positive ? (a - s > 45.0f || (flick && a > s)) : (s - a > 45.0f || (flick && a < s));
        if (done) {
            snapTarget = GateFlags::TutorialTargetAngle();
            if (positive) tutorialSnapDirection = a - s > 90.0f ? -1.0f : 1.0f;
            else tutorialSnapDirection = s - a > 90.0f ? 1.0f : -1.0f;
        } else {
            snapTarget = s;
            tutorialSnapDirection = a <= s ? 1.0f : -1.0f;
        }
        return;
    }
    const float d = a - s;
    const float r = std::fmod(d, 90.0f);
    // r is what the drag adds beyond whole quarter turns. Dragging 140 degrees gives r = 50, so
    // the target is s + 180; 120 gives r = 30 and falls back to s + 90. A flick moves on by a
    // quarter even at r = 10.
    if (flick || std::fabs(r) >= 45.0f) snapTarget = r >= 0.0f ? s + (d - r + 90.0f) : s + (d - r - 90.0f);
    else snapTarget = (d - r) + s;
}

void Sphere::snapMotion() {
    if (!selectedGroup) {
        snapping = false;
        return;
    }
    float b = unwrap(snapTarget - selectedGroup->Angle());
    float step = SnapSpeed * engine::Time::deltaTime();
    // Finishing within one step avoids swinging past the target: with 7 degrees left and a step of
    // 5, this frame turns 5 and the next one sets the target.
    if (std::fabs(b) <= step) {
        finishSnap();
        return;
    }
    float sense = tutorialGating() ? tutorialSnapDirection : (b >= 0.0f ? 1.0f : -1.0f);
    selectedGroup->SetAngle(selectedGroup->Angle() + step * sense);
    TryPlayRotation(step * sense);
}

void Sphere::finishSnap() {
    SphereSegmentGroup* g = selectedGroup;
    g->SetAngle(snapTarget);
    // An exact comparison works here, because in a snap back from under 90 degrees d - r is 0 and
    // the target is startAngle itself. Such a return is no move: it gets no count, no undo entry
    // and no place in the record.
    if (startAngle != snapTarget) {
        if (Rotations < MaximumRotations) ++Rotations;
        // states is copied, not moved, since UpdateSegmentGroups() still needs it for the
        // handover.
        revertStates.push_back(RevertState{g, startAngle, states});
        Record.Moves.push_back({g->ID, quarterTurnsOf(snapTarget - startAngle), TimeElapsed, false});
        UpdateSegmentGroups(g);
        tell(SphereEvents::RingSnapped);
    } else {
        tell(SphereEvents::RotationCanceled);
    }
    selectedSegment = nullptr;
    selectedGroup = nullptr;
    snapping = false;
    rotationAudioAngle = 0.0f;
    // Told last, after the selection is cleared, because SphereGotAssembled() cannot report a new
    // win while a piece is selected.
    if (startAngle != snapTarget) tell(SphereEvents::MoveCompleted);
}

// ---- undo -----------------------------------------------------------------------------

void Sphere::Revert() {
    // Only starts the undo; revertMotion() turns the ring in later frames. The move count in
    // Rotations stays as it is, and Cancels counts the undos.
    if (!CanRevert() || reverting || selectedGroup) return;
    if (!GateFlags::TutorialPlaying && GateFlags::CurrentTutorial) tell(SphereEvents::RevertedBetweenSteps);
    reverting = true;
    RevertState& r = revertStates.back();
    r.RevertGroup->SaveAngle();
    for (SphereSegment* s : r.RevertGroup->Segments) s->SaveRotation();
    // A replayed move has no snapshots to restore: the turn back hands the pieces over as
    // any turn does, from where they are now.
    if (r.Replayed) {
        states.clear();
        for (SphereSegment* s : r.RevertGroup->Segments) states.push_back(Snapshot(s));
    }
    ++Cancels;
}

void Sphere::revertMotion() {
    if (revertStates.empty()) {
        reverting = false;
        return;
    }
    RevertState& r = revertStates.back();
    SphereSegmentGroup* g = r.RevertGroup;
    float b = unwrap(r.RevertAngle - g->Angle());
    float step = RevertSpeed * engine::Time::deltaTime();
    if (std::fabs(b) <= step) {
        // For a move from 0 to 90 degrees, RevertAngle is 0 and SavedAngle is 90, so the entry
        // gets -1. A half turn gets 2 whichever way it went, as -180 also maps to 2.
        const int32_t turns = quarterTurnsOf(r.RevertAngle - g->SavedAngle);
        g->SetAngle(r.RevertAngle);
        RevertSegmentGroups(g);
        // The entry goes only after RevertSegmentGroups() has read it. From here on r refers to a
        // removed element, so the lines below use g and turns.
        revertStates.pop_back();
        Record.Moves.push_back({g->ID, turns, TimeElapsed, true});
        reverting = false;
        tell(SphereEvents::MoveCompleted);
        return;
    }
    g->SetAngle(b >= 0.0f ? g->Angle() + step : g->Angle() - step);
}

// Gives each piece back its own directions and groups from the snapshots, with no need to look at
// centres. A replayed entry has no snapshots and relies on the states that Revert() filled. The
// parameter hides the member selectedGroup.
void Sphere::RevertSegmentGroups(SphereSegmentGroup* selectedGroup) {
    if (revertStates.empty()) return;
    if (revertStates.back().Replayed) {
        handOverByCentres(selectedGroup);
        states.clear();
        return;
    }
    for (const SegmentState& s : revertStates.back().RevertStates) {
        s.Segment->_directionIDs = s.IDs;
        s.Segment->_directionVectors = s.Vectors;
        putIntoGroups(s.Segment, s.Groups);
    }
}

// ---- scramble -------------------------------------------------------------------------

void Sphere::finishScrambleTurn() {
    ScrambleLog.push_back({randomRotatingGroup->ID, quarterTurnsOf(targetRandomGroupAngle - startRandomGroupAngle), 0.0f, false});
    // The ring is put on its exact target first, since a handover by centres looks at where the
    // pieces are now.
    randomRotatingGroup->SetAngle(targetRandomGroupAngle);
    if (scrambleByTable_) {
        turns_.HandOver(turns_.IndexOf(randomRotatingGroup), quarterTurnsOf(targetRandomGroupAngle - startRandomGroupAngle));
        tell(SphereEvents::RotationStopped);
    } else {
        UpdateSegmentGroups(randomRotatingGroup);
    }
    scrambleByTable_ = false;
    randomRotatingGroup = nullptr;
    rotationAudioAngle = 0.0f;
}

int Sphere::FinishScramble() {
    if (randomRotatingGroup) finishScrambleTurn();
    // A shorter start animation still lands on the arrangement the seed gives.
    while (scrambleRandom_ && seededTurnsLeft_ > 0) {
        // Each call uses up one seeded turn even when there is no group to turn, so this loop
        // ends.
        RotateRandomGroup();
        if (randomRotatingGroup) finishScrambleTurn();
    }
    int extra = 0;
    // A few turns always suffice; the bound only guards a sphere that cannot be unsolved.
    while (sidesWhole() && extra < 64) {
        // The seed's own turns are spent, yet a solved start would be no puzzle: one turn more,
        // still drawn from the seed, so the service's replay lands where the game does.
        if (scrambleRandom_) seededTurnsLeft_ = 1;
        RotateRandomGroup();
        if (!randomRotatingGroup) break;
        finishScrambleTurn();
        ++extra;
    }
    scrambleRandom_.reset();
    return extra;
}

void Sphere::UseScrambleSeed(uint64_t seed, int turns) {
    // The history that steers the choice of rings is cleared as well; otherwise one seed could
    // give different turns after different earlier scrambles. The arrangement is not touched, so a
    // caller that wants the seed's start arrangement must reset the sphere first, as
    // SolveCheck::Check() does.
    scrambleRandom_.emplace(seed);
    ScrambleLog.clear();
    seededTurnsLeft_ = std::max(0, turns);
    previousRotationAxis = Vector3{};
    lastXRotations = lastYRotations = lastZRotations = {-1, -1};
    currentRotation = 0;
}

int32_t Sphere::scrambleRange(int32_t minInclusive, int32_t maxExclusive) {
    // A seeded scramble that runs past its turns (the extra turns of a solved
    // arrangement) still draws from the seed.
    if (scrambleRandom_) return scrambleRandom_->Range(minInclusive, maxExclusive);
    return engine::Random::Range(minInclusive, maxExclusive);
}

void Sphere::tell(engine::Event<>& event) const {
    if (!Silent) event.Invoke();
}

// Makes one whole move at once and stores it for ApplyUndo(). Returns false, with nothing changed,
// for a ring ID the sphere lacks. Rotations, Record and the play clock are not updated here.
bool Sphere::ApplyTurn(int32_t ring, int32_t quarterTurns) {
    SphereSegmentGroup* g = groupByID(ring);
    if (!g) return false;
    const int index = turns_.IndexOf(g);
    if (index >= 0 && placesKnown()) {
        const float from = g->Angle();
        turns_.Turn(index, quarterTurns, cTransform->rotation());
        g->SetTurnedAngle(from + static_cast<float>(quarterTurns * 90));
        tell(SphereEvents::RotationStopped);
        // No snapshots are kept on this path; the number of quarter turns is enough for turnBack()
        // to reverse the move.
        revertStates.push_back(RevertState{g, from, {}, true, quarterTurns});
        return true;
    }
    std::vector<SegmentState> taken;
    // A replay reuses the snapshot lists of undone or cleared moves; snapshotInto() overwrites
    // their old contents.
    if (!spareStates_.empty()) {
        taken = std::move(spareStates_.back());
        spareStates_.pop_back();
    }
    taken.resize(g->Segments.size());
    for (size_t i = 0; i < taken.size(); ++i) snapshotInto(taken[i], g->Segments[i]);
    states.swap(taken);
    const float from = g->Angle();
    g->SetAngle(from + static_cast<float>(quarterTurns * 90));
    UpdateSegmentGroups(g);
    revertStates.push_back(RevertState{g, from, std::move(states)});
    states = std::move(taken);
    states.clear();
    return true;
}

bool Sphere::ApplyUndo() {
    if (revertStates.empty()) return false;
    SphereSegmentGroup* g = revertStates.back().RevertGroup;
    if (revertStates.back().Replayed) {
        turnBack(revertStates.back());
    } else {
        g->SetAngle(revertStates.back().RevertAngle);
        RevertSegmentGroups(g);
    }
    // The list may be moved away only now that the undo has read it, and before pop_back() would
    // free it.
    if (Silent && revertStates.back().RevertStates.capacity() > 0) spareStates_.push_back(std::move(revertStates.back().RevertStates));
    revertStates.pop_back();
    return true;
}

void Sphere::turnBack(const RevertState& r) {
    SphereSegmentGroup* g = r.RevertGroup;
    const int index = turns_.IndexOf(g);
    if (index >= 0 && placesKnown()) {
        turns_.Turn(index, -r.QuarterTurns, cTransform->rotation());
        g->SetTurnedAngle(r.RevertAngle);
        return;
    }
    states.clear();
    for (SphereSegment* s : g->Segments) states.push_back(Snapshot(s));
    g->SetAngle(r.RevertAngle);
    handOverByCentres(g);
    states.clear();
}

// Chooses a ring and a target angle for one scramble turn; scrambleMotion() or
// finishScrambleTurn() carries it out. The random draws come in a fixed order, one per group, then
// the steps, then the sense. That order must stay, or a seed would give another arrangement.
void Sphere::RotateRandomGroup() {
    if (randomRotatingGroup) finishScrambleTurn();
    if (scrambleRandom_) {
        if (seededTurnsLeft_ <= 0) return;
        --seededTurnsLeft_;
    }
    const int32_t c = currentRotation;
    const int32_t lo = std::max(c - 5, 0);
    randomRotatingGroup = nullptr;
    if (SegmentGroups.empty()) return;

    std::vector<std::pair<int32_t, SphereSegmentGroup*>> shuffled;
    shuffled.reserve(SegmentGroups.size());
    for (const auto& g : SegmentGroups) shuffled.emplace_back(scrambleRange(-100, 100), g.get());
    // Groups with equal keys keep their SegmentGroups order, so the result does not depend on how
    // a library's sort treats ties.
    std::stable_sort(shuffled.begin(), shuffled.end(), [](const auto& x, const auto& y) { return x.first < y.first; });

    SphereSegmentGroup* chosen = nullptr;
    for (const auto& [key, g] : shuffled) {
        if (g->RotationAxis == previousRotationAxis) continue;
        std::array<int32_t, 2>* rec = &lastZRotations;
        switch (SphereSegmentGroup::Vector3ToAxis(g->RotationAxis)) {
        case SphereSegmentGroup::Axis::X: rec = &lastXRotations; break;
        case SphereSegmentGroup::Axis::Y: rec = &lastYRotations; break;
        case SphereSegmentGroup::Axis::Z: rec = &lastZRotations; break;
        }
        auto& A = *rec;
        auto inWindow = [&](int32_t v) { return v >= lo && v < c; };
        // Skips an axis whose two recorded turns both fall among the latest five. At c = 6 the
        // window is 1 to 5: a record of {2, 4} is refused, while {0, 4} passes and its older entry
        // becomes 6.
        if (inWindow(A[0]) && inWindow(A[1])) continue;
        if (A[0] > A[1]) A[1] = c;
        else A[0] = c;
        chosen = g;
        break;
    }
    if (!chosen) chosen = shuffled.front().second;

    previousRotationAxis = chosen->RotationAxis;
    startRandomGroupAngle = chosen->Angle();
    int32_t k = scrambleRange(1, MaximumRandomRotationSteps + 1);
    int32_t s = scrambleRange(0, 2);
    // 2 * s - 1 is -1 or 1, so k = 2 with s = 0 turns by -180 degrees.
    targetRandomGroupAngle = chosen->Angle() + static_cast<float>(k * (2 * s - 1) * 90);

    states.clear();
    // Only the replayed sphere hands its scramble over by table: the game's own scramble
    // stays as it always was. Nothing hands pieces over while the turn runs.
    scrambleByTable_ = Silent && turns_.IndexOf(chosen) >= 0 && placesKnown();
    if (!scrambleByTable_)
        for (SphereSegment* seg : chosen->Segments) states.push_back(Snapshot(seg));
    // Set only after placesKnown() was asked, which answers no while a scramble ring is set.
    randomRotatingGroup = chosen;
    // A replay off the main thread must not read the running engine's clock.
    randomRotationStartTime = Silent ? 0.0f : engine::Time::time();
    randomRotationT = 0.0f;
    currentRotation = c + 1;
}

void Sphere::scrambleMotion() {
    randomRotationT += engine::Time::deltaTime() / RandomRotationDuration;
    float before = randomRotatingGroup->Angle();
    randomRotatingGroup->SetAngle(startRandomGroupAngle +
                                  engine::Mathf::Clamp(randomRotationT, 0.0f, 1.0f) * (targetRandomGroupAngle - startRandomGroupAngle));
    TryPlayRotation(randomRotatingGroup->Angle() - before);
    if (engine::Time::time() - randomRotationStartTime >= RandomRotationDuration) finishScrambleTurn();
}

// ---- win ------------------------------------------------------------------------------

bool Sphere::SphereAssembled() const {
    if (!segmentsSet || !GateFlags::SessionPresent) return false;
    return sidesWhole();
}

bool Sphere::sidesWhole() const {
    // Without this test the loop below would pass an empty list and call a sphere without sides
    // solved.
    if (_sideHelpers.empty()) return false;
    for (const SideHelper* side : _sideHelpers)
        if (!side->IsPassed()) return false;
    return true;
}

bool Sphere::SphereGotAssembled() const {
    if (_isAssambled) return true;
    return !selectedSegment && !reverting && Rotations > 0 && SphereAssembled();
}

// ---- saved state ----------------------------------------------------------------------

SphereState Sphere::Save() const {
    SphereState st;
    const SphereSegmentGroup* undoGroup = reverting && !revertStates.empty() ? revertStates.back().RevertGroup : nullptr;
    st.SegmentStates.reserve(segments.size());
    for (SphereSegment* s : segments) {
        SphereSegmentState r;
        r.SegmentName = s->gameObject().name();
        // Groups and directions change hands only at the end of a turn, so a ring in a drag, snap
        // or undo is written with the rotations saved at its start. Its current ones would put
        // pieces between places, and Load() would refuse the state.
        bool turning = (selectedGroup && selectedGroup->Contains(s)) || (undoGroup && undoGroup->Contains(s));
        r.LocalRotation = turning ? s->SavedLocalRotation : s->LocalRotation();
        r.IDs = s->GetIDs();
        r.Vectors = s->GetVectors();
        for (const auto& g : SegmentGroups)
            if (g->Contains(s)) r.GroupIDs.push_back(g->ID);
        st.SegmentStates.push_back(std::move(r));
    }
    st.GroupStates.reserve(SegmentGroups.size());
    for (const auto& g : SegmentGroups) {
        bool turning = g.get() == selectedGroup || g.get() == undoGroup;
        st.GroupStates.push_back({g->ID, turning ? g->SavedAngle : g->Angle()});
    }
    st.Rotations = Rotations;
    st.TimeElapsed = TimeElapsed;
    return st;
}

void Sphere::clearMotionAndInput() {
    Animating = snapping = reverting = false;
    snapTarget = 0.0f;
    if (Silent)
        for (RevertState& r : revertStates)
            if (r.RevertStates.capacity() > 0) spareStates_.push_back(std::move(r.RevertStates));
    revertStates.clear();
    selectedGroup = nullptr;
    selectedSegment = nullptr;
    randomRotatingGroup = nullptr;
    scrambleByTable_ = false;
    mouseDown = mousePressed = mouseUp = raycast = false;
    mousePositionList.clear();
}

// Validates without changing the sphere. records is filled in the order of segments, as
// SlotGrid::Fits() requires, and points into state, so it is usable only as long as state stays
// alive and unchanged.
bool Sphere::check(const SphereState& state, std::vector<const SphereSegmentState*>& records, std::string* error) const {
    auto fail = [&](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    if (!segmentsSet) return fail("the sphere is not set up yet");

    // Everything is checked first, so a record that does not fit changes nothing.
    for (const auto& g : SegmentGroups) {
        auto it = std::find_if(state.GroupStates.begin(), state.GroupStates.end(),
                               [&](const SegmentGroupState& r) { return r.ID == g->ID; });
        if (it == state.GroupStates.end()) return fail("the saved sphere has no record of group " + std::to_string(g->ID));
        if (!SlotGrid::IsQuarterTurnAngle(it->Angle))
            return fail("the saved angle of group " + std::to_string(g->ID) + " is not a whole number of quarter turns");
    }
    records.clear();
    records.reserve(segments.size());
    for (SphereSegment* s : segments) {
        const std::string& name = s->gameObject().name();
        auto it = std::find_if(state.SegmentStates.begin(), state.SegmentStates.end(),
                               [&](const SphereSegmentState& r) { return r.SegmentName == name; });
        if (it == state.SegmentStates.end()) return fail("the saved sphere has no record of segment " + name);
        std::unordered_set<int32_t> seen;
        for (int32_t id : it->GroupIDs) {
            if (!groupByID(id)) return fail("segment " + name + " names group " + std::to_string(id) + ", which this sphere lacks");
            // A group named twice would make putIntoGroups() list the piece twice in it.
            if (!seen.insert(id).second) return fail("segment " + name + " names group " + std::to_string(id) + " twice");
        }
        if (it->IDs.size() != it->Vectors.size()) return fail("segment " + name + " has drag directions that do not match their IDs");
        seen.clear();
        for (size_t i = 0; i < it->IDs.size(); ++i) {
            if (!seen.insert(it->IDs[i]).second) return fail("segment " + name + " has drag directions twice for one group");
            if (!it->Vectors[i]) return fail("segment " + name + " has a missing direction list");
        }
        const engine::Quaternion& q = it->LocalRotation;
        float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        if (!std::isfinite(len2) || len2 < 1e-6f) return fail("segment " + name + " has a rotation that is not a rotation");
        records.push_back(&*it);
    }
    if (state.Rotations < 0 || state.Rotations > MaximumRotations)
        return fail("the saved move count " + std::to_string(state.Rotations) + " is out of range");
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(state.TimeElapsed >= 0.0f && state.TimeElapsed <= MaximumTimeElapsed))
        return fail("the saved play time " + engine::ShortestFloatText(state.TimeElapsed) + " is out of range");
    std::string misplaced;
    if (!slots_.Fits(records, misplaced)) return fail(misplaced);
    return true;
}

bool Sphere::Fits(const SphereState& state, std::string* error) const {
    std::vector<const SphereSegmentState*> records;
    return check(state, records, error);
}

bool Sphere::Load(const SphereState& state, std::string* error) {
    std::vector<const SphereSegmentState*> records;
    if (!check(state, records, error)) return false;

    clearMotionAndInput();
    Rotations = state.Rotations;
    Cancels = 0;
    TimeElapsed = state.TimeElapsed;
    timeElapsedTotal = TimeElapsed;
    // Angles come before rotations: turning a group moves its pieces, so the loop after this one
    // has to write each piece's saved rotation last.
    for (const auto& g : SegmentGroups) {
        for (const SegmentGroupState& r : state.GroupStates)
            if (r.ID == g->ID) {
                g->SetAngle(r.Angle);
                break;
            }
    }
    for (size_t i = 0; i < segments.size(); ++i) {
        SphereSegment* s = segments[i];
        const SphereSegmentState& r = *records[i];
        std::vector<SphereSegmentGroup*> groups;
        for (int32_t id : r.GroupIDs) groups.push_back(groupByID(id));
        putIntoGroups(s, groups);
        s->_directionIDs = r.IDs;
        s->_directionVectors = r.Vectors;
        s->SetLocalRotation(r.LocalRotation);
    }
    return true;
}

void Sphere::Reset() {
    // Before Awake() there is no start arrangement to return to.
    if (!segmentsSet) return;
    Record.Clear();
    ScrambleLog.clear();
    scrambleRandom_.reset();
    tell(SphereEvents::SphereReset);
    _isAssambled = false;
    clearMotionAndInput();
    rotationAudioAngle = 0.0f;
    Rotations = 0;
    Cancels = 0;
    TimeElapsed = 0.0f;
    timeElapsedTotal = 0.0;
    for (const auto& g : SegmentGroups) g->SetAngle(0.0f);
    for (SphereSegment* s : segments) {
        auto it = std::find_if(startStates.begin(), startStates.end(), [&](const SegmentState& st) { return st.Segment == s; });
        if (it == startStates.end()) continue;
        putIntoGroups(s, it->Groups);
        s->_directionIDs = it->IDs;
        s->_directionVectors = it->Vectors;
        s->SetLocalRotation(engine::Quaternion::identity());
    }
    // Comes last, since each putIntoGroups() call above makes turns_ forget the arrangement.
    turns_.Solved();
}
