#pragma once
#include "content/TutorialPanels.h"
// The two-colour sphere's tutorial: its start arrangement, its steps and hints, its
// wrong-move hint, and the values behind them, in one place.
#include <vector>

#include "content/SphereArrangement.h"

class SphereSegment;
class Tutorial;
namespace engine {
class Button;
class GameObject;
}

namespace content {

class WidgetFactory;
struct BuiltSphere;

// The tutorial's buttons: the HUD buttons a step may lock, and the one that undoes.
struct TutorialButtons {
    engine::Button* undo = nullptr;
    engine::Button* pause = nullptr;
};

struct TwoColorTutorialValues {
    static constexpr int ID = 0;  // level index, as the launch events count
    static constexpr int RightRing = 0;
    static constexpr int FrontRing = 1;
    // Three quarter turns from solved, so that the two guided turns, the undo and two turns
    // of the player's own leave the sphere solved. Going back, the right ring sits at -180
    // and the front ring at +90: the guided turns go to -90 and to 0, clear of the wrap at
    // +-360.
    static std::vector<SphereMove> StartMoves() { return {{RightRing, -1}, {FrontRing, 1}, {RightRing, -1}}; }
    // The guided turns, in order: the right ring up, then the front ring the other sense
    // (clockwise, as seen).
    static constexpr bool FirstTurnPositive = true;
    static constexpr bool SecondTurnPositive = false;
    // After the undo step two net moves are on the sphere; two more solve it. Five means
    // the player has made two turns that lead away: time to say "undo".
    static constexpr int WrongSwipes = 5;
    // Where the drags go, in canvas units from the screen centre at the start view: up the
    // right half; leftwards along the bottom of the front; along the empty space below.
    static constexpr float RightX = 140.0f, RightFromY = -80.0f, RightToY = 180.0f;
    static constexpr float BottomY = -190.0f, BottomFromX = 100.0f, BottomToX = -100.0f;
    static constexpr float CameraY = -340.0f, CameraFromX = 200.0f, CameraToX = -200.0f;
};

struct TwoColorTutorialTexts {
    static constexpr const char* TurnRight = "Put a finger on the right half and drag it up. The half turns with you.";
    static constexpr const char* TurnFront = "Now the front half, the other way: drag left along its bottom edge.";
    static constexpr const char* Look = "Drag in the space beside the sphere to look around it.";
    static constexpr const char* Undo = "Every turn can be taken back. Tap undo to take back your last turn.";
    static constexpr const char* Finish = "Now on your own: make the top all white and the bottom all orange.";
    static constexpr const char* WrongMoves = "Lost your way? Tap undo to take turns back, one at a time.";
};

void BuildTwoColorTutorial(WidgetFactory& ui, const TutorialHintLayers& hints, Tutorial& tutorial, const BuiltSphere& sphere,
                           const TutorialButtons& buttons);

// The segments that fill the ring's slots once `moves` are made from solved.
std::vector<SphereSegment*> SegmentsInRing(LevelType kind, const BuiltSphere& sphere, const std::vector<SphereMove>& moves,
                                           int ringId);

} // namespace content
