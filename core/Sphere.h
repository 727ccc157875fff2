#pragma once
// The sphere puzzle: segments in rings that turn under the finger, snap to quarter turns,
// count moves and time, undo, scramble, know when they are solved, and save their state.
//
// Building a sphere in a scene (between Scene::BeginLoad() and EndLoad()):
//   - a root object with a Sphere at the world origin, not rotated;
//   - one child object per segment with a SphereSegment, its pivot at the sphere's centre
//     and local rotation identity; a MeshRenderer (itself or a child) whose bounds centre
//     is the segment's centre, and a MeshCollider so the finger's ray can hit it;
//     segment names unique within the sphere;
//   - on each segment, for every group containing it: AddID(group ID) and the drag
//     directions in GetDirections-order (or SetIDs/SetVectors): world directions in which
//     the segment moves when that group's angle grows, e.g. (axis x centre).normalized();
//   - sphere->SegmentGroups: each group with a unique ID, its RotationAxis ((1,0,0),
//     (0,1,0) or (0,0,1)) and its initial Segments;
//   - optional: SideHelper objects (fixed boxes, outside the segments) with their
//     helpers, WinHelper markers inside the segments, and the editor values below
//     (MinimumDetectedMovement and MaximumSwipeDuration have no useful default).
// At EndLoad the sphere collects its segments and side helpers in hierarchy order and
// snapshots the solved arrangement that Reset() returns to.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SphereSegment.h"
#include "core/SphereSegmentGroup.h"
#include "core/ScrambleRandom.h"
#include "core/RingTurns.h"
#include "core/SlotGrid.h"
#include "core/SolveRecord.h"
#include "core/SphereState.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Event.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

class SideHelper;
namespace engine {
class Camera;
class Transform;
}

class Sphere : public engine::Component {
public:
    // A slot and its occupant at the moment the snapshot was taken.
    struct SegmentState {
        SphereSegment* Segment = nullptr;
        engine::Vector3 Center;
        std::vector<int32_t> IDs;
        SphereSegment::Vectors Vectors;
        std::vector<SphereSegmentGroup*> Groups;
    };
    // One completed move, for undo.
    struct RevertState {
        SphereSegmentGroup* RevertGroup = nullptr;
        float RevertAngle = 0.0f;
        std::vector<SegmentState> RevertStates;
        // A move applied by ApplyTurn keeps no snapshots: it is taken back by turning its
        // ring back and handing the pieces over again.
        bool Replayed = false;
        int32_t QuarterTurns = 0;
    };

    static constexpr float MaximumTimeElapsed = 599940.0f;  // 9999 minutes
    static constexpr int32_t MaximumRotations = 9999;
    static constexpr int MaximumMousePositions = 30;
    static constexpr float ControlsSelectionDistance = 500.0f;  // reference pixels

    // Scene data and editor values.
    std::vector<std::shared_ptr<SphereSegmentGroup>> SegmentGroups;
    float DragAndDropSpeed = 0.33f;          // degrees per reference pixel, straight drag
    float CircularDragAndDropSpeed = 0.33f;  // degrees per reference pixel, circular drag
    float MinimumDetectedMovement = 0.0f;    // reference pixels before a group is chosen
    float MaximumSwipeDuration = 0.0f;       // seconds: a release this soon is a flick
    float SnapSpeed = 180.0f;                // degrees per second
    float RevertSpeed = 360.0f;              // degrees per second
    int32_t MaximumRandomRotationSteps = 3;
    float RandomRotationDuration = 0.1f;     // seconds
    float RotationAudioAngle = 22.5f;        // degrees between two rotation sounds
    std::string TutorialState;

    // Counters.
    float TimeElapsed = 0.0f;
    int32_t Rotations = 0;
    int32_t Cancels = 0;
    bool Animating = false;
    // A sphere replayed off the main thread (the leaderboard's check) tells the game nothing.
    bool Silent = false;
    // The moves since the last Reset, for the leaderboard's replay.
    SolveRecord Record;

    // Model.
    std::vector<SphereSegment*> segments;
    bool segmentsSet = false;  // the sphere has been created
    std::vector<SegmentState> startStates;
    std::vector<SegmentState> states;
    engine::Transform* cTransform = nullptr;

    // Drag.
    SphereSegmentGroup* selectedGroup = nullptr;
    SphereSegment* selectedSegment = nullptr;
    engine::Vector2 positiveDirection, originalPositiveDirection, negativeDirection, originalNegativeDirection;
    bool useOriginalDirection = false;
    bool canChangeControls = false;
    std::vector<engine::Vector3> mousePositionList;
    engine::Vector3 mousePosition, previousMousePosition;
    float startAngle = 0.0f;
    float mousePressedTime = 0.0f;
    engine::Vector2 mousePressedPosition, mouseMovement;
    bool mouseDown = false, mousePressed = false, mouseUp = false, raycast = false;
    int32_t _touchId = -1;

    // Snap and undo.
    float rotationAudioAngle = 0.0f;
    bool snapping = false;
    float snapTarget = 0.0f;
    float tutorialSnapDirection = 0.0f;
    bool reverting = false;
    std::vector<RevertState> revertStates;

    // Win test.
    bool _isAssambled = false;
    std::vector<SideHelper*> _sideHelpers;

    // Scramble.
    engine::Vector3 previousRotationAxis;
    std::array<int32_t, 2> lastXRotations{-1, -1}, lastYRotations{-1, -1}, lastZRotations{-1, -1};
    int32_t currentRotation = 0;
    SphereSegmentGroup* randomRotatingGroup = nullptr;
    float startRandomGroupAngle = 0.0f, targetRandomGroupAngle = 0.0f;
    float randomRotationStartTime = 0.0f, randomRotationT = 0.0f;

    // Lifecycle.
    void Awake() override;
    void OnEnable() override;
    void Update() override;       // the frame step
    void FixedUpdate() override;  // the pick under a new touch
    // Every frame while its clock counts or a ring moves by itself.
    engine::FrameRequest FrameWanted() const override;

    // Model.
    void UpdateSegmentGroups(SphereSegmentGroup* group);
    std::vector<SphereSegment*> getSegments() const;
    void StartAnimation() { Animating = true; }
    void StopAnimation() { Animating = false; }
    SegmentState Snapshot(SphereSegment* s) const;

    // Drag.
    SphereSegmentGroup* SelectGroupForMovement(engine::Vector2 direction);
    void UpdatePositiveDirection(engine::Vector2 direction);
    void MoveSelectedGroup(float movement);
    void OnPause();
    bool GroupSelected() const { return selectedGroup != nullptr; }

    // Snap.
    void Snap();
    bool Snapping() const { return snapping; }
    void TryPlayRotation(float dAngle);

    // Undo.
    bool CanRevert() const { return !revertStates.empty() && !Animating; }
    void Revert();
    void RevertSegmentGroups(SphereSegmentGroup* selectedGroup);

    // Scramble.
    void RotateRandomGroup();
    bool ScrambleTurnRunning() const { return randomRotatingGroup != nullptr; }
    // Ends the running scramble turn at once and, should the arrangement then be solved,
    // takes more turns (finished at once) until it is not: a new game never starts solved.
    // Returns the number of extra turns.
    int FinishScramble();
    // The next scramble is drawn from `seed` and is exactly `turns` turns (plus the extra
    // turns of a solved arrangement), however many the start animation asks for: the
    // leaderboard service rebuilds the start arrangement from the same seed. The turn
    // history starts afresh so that nothing but the seed decides.
    void UseScrambleSeed(uint64_t seed, int turns);
    bool ScrambleSeeded() const { return scrambleRandom_.has_value(); }
    // The scramble turns since the last Reset (ring, quarter turns), in order.
    std::vector<SolveRecord::Move> ScrambleLog;

    // Replay: a move of `quarterTurns` landed on ring `ring` at once, recorded for undo but
    // neither counted nor added to Record; false for a ring this sphere lacks. It goes by
    // the ring table; while another ring is held part-way, by the pieces' centres.
    bool ApplyTurn(int32_t ring, int32_t quarterTurns);
    // Replay: the last applied move taken back at once; false when there is none.
    bool ApplyUndo();
    // The ring of the move an undo would take back, or nullptr.
    const SphereSegmentGroup* UndoGroup() const { return revertStates.empty() ? nullptr : revertStates.back().RevertGroup; }

    // Win.
    bool SphereAssembled() const;
    bool SphereGotAssembled() const;
    // A solve reported without being played can never be sent as a record.
    void SimulateWin() {
        _isAssambled = true;
        Record.LocalOnly = true;
    }
    // Whether every coloured side is whole, whatever the session.
    bool SidesWhole() const { return sidesWhole(); }

    // Saved state. Load returns false (with a reason) and changes nothing when the
    // record does not fit this sphere.
    SphereState Save() const;
    bool Load(const SphereState& sphereState, std::string* error = nullptr);
    // Whether Load would take the record, without changing anything.
    bool Fits(const SphereState& sphereState, std::string* error = nullptr) const;
    void Reset();

private:
    void trackTouch();
    bool drag();  // false: end the frame step now
    void snapMotion();
    void finishSnap();
    void revertMotion();
    void scrambleMotion();
    void finishScrambleTurn();
    void pick(bool newTouch);
    void clearMotionAndInput();
    void putIntoGroups(SphereSegment* s, const std::vector<SphereSegmentGroup*>& groups);
    // A silent sphere is never drawn, so it takes its pieces' centres the cheap way.
    engine::Vector3 centreOf(const SphereSegment* s) const { return Silent ? s->TurnedCenter() : s->Center(); }
    // Fills `st` in place so that its lists keep their room.
    void snapshotInto(SegmentState& st, SphereSegment* s) const;
    SphereSegmentGroup* groupByID(int32_t id) const;
    // The checks of Load; `records` gets each segment's record, in segment order.
    bool check(const SphereState& state, std::vector<const SphereSegmentState*>& records, std::string* error) const;
    bool tutorialGating() const;
    bool sidesWhole() const;
    float referenceScale() const;
    engine::Vector2 toCameraPlane(engine::Vector3 v);

    SlotGrid slots_;                    // where the pieces can be, taken when created
    engine::Camera* camera_ = nullptr;  // the main camera of the frame step in progress
    double timeElapsedTotal = 0.0;      // TimeElapsed without a float's rounding
    std::optional<ScrambleRandom> scrambleRandom_;  // set: the scramble comes from a seed
    int seededTurnsLeft_ = 0;
    // Whether the pieces' places are known to the ring table, reading them from the centres
    // if they are not; false while a ring is moving or a piece is off its place.
    bool placesKnown();
    // The hand-over of a turned group by matching its pieces' centres against `states`.
    void handOverByCentres(SphereSegmentGroup* group);
    // A replayed move taken back: the ring turned back, its pieces handed over again.
    void turnBack(const RevertState& r);

    RingTurns turns_;
    bool scrambleByTable_ = false;  // the running scramble turn took no snapshots
    // Reused by every move so that a replay allocates nothing once warm.
    std::vector<std::pair<SphereSegment*, engine::Vector3>> centres_;
    std::vector<engine::Vector3> placeCentres_;
    std::vector<std::vector<SegmentState>> spareStates_;  // a silent sphere's taken-back snapshots
    int32_t scrambleRange(int32_t minInclusive, int32_t maxExclusive);
    void tell(engine::Event<>& event) const;
};
