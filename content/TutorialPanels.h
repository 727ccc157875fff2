#pragma once
// The hints a tutorial step shows: a line of text on a plate that opens and closes, arrows
// drawn along a drag on the sphere, a turning arrow for a ring that turns like a wheel, a
// pointer at a button and a ring around a piece. All start hidden; a step shows them.
// Positions are canvas units from the screen centre (where the sphere sits) unless said.
#include <string>

#include "platform/engine/math/Vector2.h"

namespace engine {
class GameObject;
class PanelTween;
}

namespace content {

class WidgetFactory;

struct TutorialPanelValues {
    // The text plate sits above the sphere, below the pause button, so neither the
    // dragging hand nor the buttons cover it.
    static constexpr float TextTop = -250.0f;  // from the top edge
    static constexpr float TextWidth = 640.0f;
    static constexpr float TextHeight = 160.0f;
    // Kept between a plate and the sphere below it (or the screen's top edge) where the
    // plates move up on a wide screen.
    static constexpr float TextMargin = 16.0f;
    // Long enough to see the plate go, short enough not to keep the player waiting: the
    // next step starts when it has closed.
    static constexpr float TextCloseSeconds = 0.5f;
    static constexpr float ChevronSize = 72.0f;
    static constexpr int Chevrons = 3;
    // Half a turn a second: calm, yet its sense reads at a glance.
    static constexpr float TurnArrowSpeed = 180.0f;
    static constexpr float TurnArrowRadius = 120.0f;
    // Just above the undo button, from the bottom-left corner.
    static constexpr engine::Vector2 UndoPointer{90.0f, 215.0f};
};

// Where a tutorial's hints go: on the sphere (arrows, markers; scaled with the sphere), on
// the screen (a pointer at a button) and the text plates (kept clear of the sphere).
struct TutorialHintLayers {
    engine::GameObject* sphere = nullptr;
    engine::GameObject* screen = nullptr;
    engine::GameObject* texts = nullptr;
};

// The step's words on a plate; its PanelTween (game time) opens and closes it. Without
// `tweened` it simply shows while active (the wrong-move hint, shown and hidden at once).
engine::GameObject* TutorialText(WidgetFactory& ui, engine::GameObject* parent, const std::string& name,
                                 const std::string& text, bool tweened = true);
// Chevrons from `from` to `to`, pointing along the drag.
engine::GameObject* DragArrow(WidgetFactory& ui, engine::GameObject* parent, const std::string& name, engine::Vector2 from,
                              engine::Vector2 to);
// A chevron that circles `centre` in the sense of the turn (clockwise when `clockwise`).
engine::GameObject* TurnArrow(WidgetFactory& ui, engine::GameObject* parent, const std::string& name, engine::Vector2 centre,
                              bool clockwise);
// A chevron pointing down at a spot given from the bottom-left corner (a button there).
engine::GameObject* PointerAt(WidgetFactory& ui, engine::GameObject* parent, const std::string& name,
                              engine::Vector2 fromBottomLeft);
// A ring around a spot on the sphere.
engine::GameObject* RingMarker(WidgetFactory& ui, engine::GameObject* parent, const std::string& name, engine::Vector2 centre,
                               float diameter);

} // namespace content
