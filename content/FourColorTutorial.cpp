/*
 * Fills an existing Tutorial for the four-colour sphere with its start arrangement, its
 * wrong-swipe hints and three steps: a guided turn of the top ring, a look round with the camera,
 * and free solving. The hint objects are made here on the given layers, and the steps hold
 * pointers to them. The sphere must already be built, as its arrangement and pieces are used at
 * once.
 */
#include "content/FourColorTutorial.h"

#include "content/PieceMarker.h"
#include "content/SphereBuilder.h"
#include "content/TutorialPanels.h"
#include "core/Sphere.h"
#include "session/Tutorial.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"

namespace content {

void BuildFourColorTutorial(WidgetFactory& ui, const TutorialHintLayers& hints, Tutorial& tutorial, const BuiltSphere& sphere,
                            const TutorialButtons& buttons) {
    using V = FourColorTutorialValues;
    using T = FourColorTutorialTexts;
    constexpr LevelType kind = LevelType::FourColors;
    // One list both sets the start arrangement and tells SegmentsInRing where the pieces stand; if
    // the two differed, the first step would unlock the wrong segments.
    const std::vector<SphereMove> moves = V::StartMoves();
    sphere.sphere->TutorialState = ArrangementJson(kind, moves);

    tutorial.TutorialID = V::ID;
    tutorial.sphere = sphere.sphere;
    tutorial.buttons = {buttons.undo};
    tutorial.wrongSwipes = V::WrongSwipes;
    tutorial.wrongSwipesGOs = {TutorialText(ui, hints.texts, "Tutorial4 Wrong Moves", T::WrongMoves, false),
                               PointerAt(ui, hints.screen, "Tutorial4 Wrong Moves Arrow", TutorialPanelValues::UndoPointer)};
    // Sized before the references below are taken, since a later resize could leave them dangling.
    tutorial.steps.resize(3);

    // The ring round the fixed corner stays on it while the view turns, through the last
    // step, which asks the player to solve around it.
    engine::GameObject* fixed = RingMarker(ui, hints.screen, "Tutorial4 Fixed Corner", {V::FixedX, V::FixedY}, V::FixedMarker);
    // Without a fixed piece there is nothing to follow, and the ring keeps its start-view place.
    if (!sphere.fixedPieces.empty()) {
        auto* follow = fixed->AddComponent<PieceMarker>();
        follow->Piece = sphere.fixedPieces.front();
        follow->Sphere = sphere.object;
        follow->Canvas = hints.screen->GetComponentInParent<engine::Canvas>();
        follow->Mark = fixed->GetComponent<engine::Image>();
    }

    // The fixed corner first, while the start view still shows it.
    TutorialStep& top = tutorial.steps[0];
    // The ring is one object listed in all three steps, not a copy for each.
    top.GOsToActivate = {TutorialText(ui, hints.texts, "Tutorial4 Step1 Text", T::Fixed), fixed,
                         DragArrow(ui, hints.sphere, "Tutorial4 Step1 Arrow", {V::TopFromX, V::TopY}, {V::TopToX, V::TopY})};
    top.GroupID = V::TopRing;
    top.PositiveRotation = V::TopTurnPositive;
    top.UnlockedSegments = SegmentsInRing(kind, sphere, moves, V::TopRing);

    TutorialStep& sides = tutorial.steps[1];
    sides.GOsToActivate = {TutorialText(ui, hints.texts, "Tutorial4 Step2 Text", T::Sides), fixed,
                           DragArrow(ui, hints.sphere, "Tutorial4 Step2 Arrow", {V::CameraFromX, V::CameraY}, {V::CameraToX, V::CameraY})};
    sides.CameraControls = true;

    TutorialStep& finish = tutorial.steps[2];
    finish.GOsToActivate = {TutorialText(ui, hints.texts, "Tutorial4 Step3 Text", T::Finish), fixed};
    // No group or segments are set, as this step guides no particular turn.
    finish.EmptyStep = true;
}

} // namespace content
