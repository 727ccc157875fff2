#pragma once
// Keeps a tutorial's hints where they belong at any screen shape. The arrows and markers
// are laid out on the portrait reference screen, where the sphere spans the framing's share
// of the width; the sphere is framed by the narrower side of the screen while the canvas
// scales by whichever side fits less, so on a wide (or squat) screen the canvas no longer
// matches the sphere: the sphere layer is scaled about the centre to match it again. The
// text plates stay at the top and move up where they would cover the sphere; the screen
// layer (a pointer at a button) is left as laid out.
#include "platform/engine/scene/Component.h"

namespace engine {
class Canvas;
class RectTransform;
}

namespace content {

class CameraFraming;

class TutorialHintsLayout : public engine::Component {
public:
    // Editor values.
    engine::RectTransform* SphereLayer = nullptr;
    engine::RectTransform* TextLayer = nullptr;
    const engine::Canvas* Canvas = nullptr;
    const CameraFraming* Framing = nullptr;
    float ReferenceWidth = 0.0f;  // canvas units across the portrait reference screen
    float PlateTop = 0.0f;        // canvas units from the top edge to the plates' top, as laid out
    float PlateBottom = 0.0f;     // the same to their bottom
    float Margin = 0.0f;          // canvas units kept clear above and below a plate

    void LateUpdate() override;
};

} // namespace content
