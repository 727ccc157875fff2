#pragma once
#include "content/TutorialPanels.h"
// The four-colour sphere's tutorial: only what is new there (a fixed corner, four sides),
// then the player solves it. Start arrangement, steps, hints and values in one place.
#include <vector>

#include "content/SphereArrangement.h"
#include "content/TwoColorTutorial.h"

class Tutorial;
namespace engine {
class GameObject;
}

namespace content {

class WidgetFactory;
struct BuiltSphere;

struct FourColorTutorialValues {
    static constexpr int ID = 1;
    static constexpr int RightRing = 0;
    static constexpr int TopRing = 1;
    // Two quarter turns from solved: the guided turn of the top half and one turn of the
    // player's own. The top ring starts at -90 and goes to 0, clear of the wrap.
    static std::vector<SphereMove> StartMoves() { return {{RightRing, -1}, {TopRing, -1}}; }
    static constexpr bool TopTurnPositive = true;  // dragged leftwards, as seen
    // One net move is left after the guided turn; four more than that have led away.
    static constexpr int WrongSwipes = 5;
    // Canvas units from the screen centre at the start view: leftwards along the top
    // half; the fixed corner at the lower left of the front; the space below the sphere.
    static constexpr float TopY = 160.0f, TopFromX = 100.0f, TopToX = -100.0f;
    static constexpr float FixedX = -130.0f, FixedY = -130.0f, FixedMarker = 150.0f;
    static constexpr float CameraY = -340.0f, CameraFromX = 200.0f, CameraToX = -200.0f;
};

struct FourColorTutorialTexts {
    static constexpr const char* Fixed =
        "The ringed corner never moves: it shows which way is up. Drag the top half to the left.";
    static constexpr const char* Sides = "Four colours now: white on top, yellow below, blue and orange round the middle. "
                                         "Drag beside the sphere to see them all.";
    static constexpr const char* Finish = "Your turn: solve it around the fixed corner.";
    static constexpr const char* WrongMoves = "Lost your way? Tap undo to take turns back, one at a time.";
};

void BuildFourColorTutorial(WidgetFactory& ui, const TutorialHintLayers& hints, Tutorial& tutorial, const BuiltSphere& sphere,
                            const TutorialButtons& buttons);

} // namespace content
