#include "content/FourColorTutorial.h"

#include "content/SphereBuilder.h"
#include "content/TutorialPanels.h"
#include "core/Sphere.h"
#include "session/Tutorial.h"

namespace content {

void BuildFourColorTutorial(WidgetFactory& ui, const TutorialHintLayers& hints, Tutorial& tutorial, const BuiltSphere& sphere,
                            const TutorialButtons& buttons) {
    using V = FourColorTutorialValues;
    using T = FourColorTutorialTexts;
    constexpr LevelType kind = LevelType::FourColors;
    const std::vector<SphereMove> moves = V::StartMoves();
    sphere.sphere->TutorialState = ArrangementJson(kind, moves);

    tutorial.TutorialID = V::ID;
    tutorial.sphere = sphere.sphere;
    tutorial.buttons = {buttons.undo};
    tutorial.wrongSwipes = V::WrongSwipes;
    tutorial.wrongSwipesGOs = {TutorialText(ui, hints.texts, "Tutorial4 Wrong Moves", T::WrongMoves, false),
                               PointerAt(ui, hints.screen, "Tutorial4 Wrong Moves Arrow", TutorialPanelValues::UndoPointer)};
    tutorial.steps.resize(3);

    // The fixed corner first, while the start view still shows it.
    TutorialStep& top = tutorial.steps[0];
    top.GOsToActivate = {TutorialText(ui, hints.texts, "Tutorial4 Step1 Text", T::Fixed),
                         RingMarker(ui, hints.sphere, "Tutorial4 Step1 Fixed", {V::FixedX, V::FixedY}, V::FixedMarker),
                         DragArrow(ui, hints.sphere, "Tutorial4 Step1 Arrow", {V::TopFromX, V::TopY}, {V::TopToX, V::TopY})};
    top.GroupID = V::TopRing;
    top.PositiveRotation = V::TopTurnPositive;
    top.UnlockedSegments = SegmentsInRing(kind, sphere, moves, V::TopRing);

    TutorialStep& sides = tutorial.steps[1];
    sides.GOsToActivate = {TutorialText(ui, hints.texts, "Tutorial4 Step2 Text", T::Sides),
                           DragArrow(ui, hints.sphere, "Tutorial4 Step2 Arrow", {V::CameraFromX, V::CameraY}, {V::CameraToX, V::CameraY})};
    sides.CameraControls = true;

    TutorialStep& finish = tutorial.steps[2];
    finish.GOsToActivate = {TutorialText(ui, hints.texts, "Tutorial4 Step3 Text", T::Finish)};
    finish.EmptyStep = true;
}

} // namespace content
