#pragma once
// Root of a user-interface tree drawn over the screen. Its rectangle is the whole screen;
// with a reference height, one canvas unit is screenHeight / referenceHeight pixels, so a
// layout made for that height scales with the screen. Canvases draw (and take taps) in
// order of sortingOrder; within one, later objects in the hierarchy are on top. With a
// reference width as well, the canvas scales by whichever of the two fits the screen less,
// so a layout made for referenceWidth x referenceHeight stays whole on narrow screens too.
#include "platform/engine/scene/Component.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

class Canvas : public Component {
public:
    float referenceHeight = 0.0f;  // 0: one unit is one pixel
    float referenceWidth = 0.0f;   // 0: the height alone decides
    int sortingOrder = 0;

    float scaleFactor() const;
    // Size of the canvas rectangle in canvas units.
    Vector2 size() const;
    // The same on a screen of that many pixels, whatever the screen is now.
    float scaleFactorOn(Vector2 screen) const;
    Vector2 sizeOn(Vector2 screen) const;
    // Canvas space has its origin at the screen centre, y up.
    Vector2 CanvasToScreen(Vector2 p) const;
    Vector2 ScreenToCanvas(Vector2 screen) const;

    bool InspectField(std::string_view field, std::string& out) const override;
};

} // namespace engine
