/*
 * Fills a Tutorial with the five steps of the two-colour lesson: two guided turns, a look around,
 * an undo and a closing text. A list of moves stands for the arrangement the player has reached.
 * It gives the sphere its starting state, and it tells which segments lie in the ring that a turn
 * step unlocks. The list must therefore be extended in step with the lesson, after a step has read
 * it and before the next one does.
 */
#include "content/TwoColorTutorial.h"

#include <algorithm>

#include "content/SphereBuilder.h"
#include "content/TutorialPanels.h"
#include "content/WidgetFactory.h"
#include "core/Sphere.h"
#include "core/SphereSegment.h"
#include "core/SphereState.h"
#include "platform/engine/scene/GameObject.h"
#include "session/Tutorial.h"

namespace content {

// Finds the segments that lie in a ring once the given moves are made. Turns carry segments
// between rings, so membership is read from the arrangement after those moves, not from the sphere
// as built.
std::vector<SphereSegment*> SegmentsInRing(LevelType kind, const BuiltSphere& sphere, const std::vector<SphereMove>& moves,
                                           int ringId) {
    SphereState state;
    std::vector<SphereSegment*> out;
    // If the arrangement cannot be read, the result is empty and the step would unlock no segment.
    if (!SphereState::FromJson(ArrangementJson(kind, moves), state)) return out;
    for (const SphereSegmentState& s : state.SegmentStates) {
        if (std::find(s.GroupIDs.begin(), s.GroupIDs.end(), ringId) == s.GroupIDs.end()) continue;
        // The state knows segments by name alone, so the names of the built objects must match
        // those in the arrangement; a name without a match is passed over.
        for (SphereSegment* seg : sphere.segments)
            if (seg->gameObject().name() == s.SegmentName) out.push_back(seg);
    }
    return out;
}

void BuildTwoColorTutorial(WidgetFactory& ui, const TutorialHintLayers& hints, Tutorial& tutorial, const BuiltSphere& sphere,
                           const TutorialButtons& buttons) {
    using V = TwoColorTutorialValues;
    using T = TwoColorTutorialTexts;
    constexpr LevelType kind = LevelType::TwoColors;
    std::vector<SphereMove> moves = V::StartMoves();
    // Taken before any lesson move is added to the list, so the sphere starts where step one
    // expects it.
    sphere.sphere->TutorialState = ArrangementJson(kind, moves);

    tutorial.TutorialID = V::ID;
    tutorial.sphere = sphere.sphere;
    // Pause stays free, so a player can always leave; undo only when a step asks for it.
    tutorial.buttons = {buttons.undo};
    tutorial.wrongSwipes = V::WrongSwipes;
    tutorial.wrongSwipesGOs = {TutorialText(ui, hints.texts, "Tutorial2 Wrong Moves", T::WrongMoves, false),
                               PointerAt(ui, hints.screen, "Tutorial2 Wrong Moves Arrow", TutorialPanelValues::UndoPointer)};
    // Sized once, before the references below are taken; growing the vector later could move the
    // steps and leave those references dangling.
    tutorial.steps.resize(5);

    TutorialStep& right = tutorial.steps[0];
    right.GOsToActivate = {TutorialText(ui, hints.texts, "Tutorial2 Step1 Text", T::TurnRight),
                           DragArrow(ui, hints.sphere, "Tutorial2 Step1 Arrow", {V::RightX, V::RightFromY}, {V::RightX, V::RightToY})};
    right.GroupID = V::RightRing;
    right.PositiveRotation = V::FirstTurnPositive;
    right.UnlockedSegments = SegmentsInRing(kind, sphere, moves, V::RightRing);
    // Records the turn step one asks for, so that step two looks up its ring as it is after that
    // turn. The sign carries the sense: 1 for positive, -1 for negative.
    moves.push_back({V::RightRing, V::FirstTurnPositive ? 1 : -1});

    TutorialStep& front = tutorial.steps[1];
    front.GOsToActivate = {TutorialText(ui, hints.texts, "Tutorial2 Step2 Text", T::TurnFront),
                           DragArrow(ui, hints.sphere, "Tutorial2 Step2 Arrow", {V::BottomFromX, V::BottomY}, {V::BottomToX, V::BottomY}),
                           TurnArrow(ui, hints.sphere, "Tutorial2 Step2 Turn", {0, 0}, !V::SecondTurnPositive)};
    front.GroupID = V::FrontRing;
    front.PositiveRotation = V::SecondTurnPositive;
    front.UnlockedSegments = SegmentsInRing(kind, sphere, moves, V::FrontRing);

    // The second turn is not added to moves, because no step from here on looks up a ring. A new
    // turn step would need the list brought up to date first.
    TutorialStep& look = tutorial.steps[2];
    look.GOsToActivate = {TutorialText(ui, hints.texts, "Tutorial2 Step3 Text", T::Look),
                          DragArrow(ui, hints.sphere, "Tutorial2 Step3 Arrow", {V::CameraFromX, V::CameraY}, {V::CameraToX, V::CameraY})};
    look.CameraControls = true;

    TutorialStep& undo = tutorial.steps[3];
    undo.GOsToActivate = {TutorialText(ui, hints.texts, "Tutorial2 Step4 Text", T::Undo),
                          PointerAt(ui, hints.screen, "Tutorial2 Step4 Arrow", TutorialPanelValues::UndoPointer)};
    // Frees the same undo button that was put in the tutorial's button list above.
    undo.UnlockedButtons = {buttons.undo};

    TutorialStep& finish = tutorial.steps[4];
    finish.GOsToActivate = {TutorialText(ui, hints.texts, "Tutorial2 Step5 Text", T::Finish)};
    finish.EmptyStep = true;
}

} // namespace content
