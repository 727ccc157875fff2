#pragma once
// A user-interface rectangle, laid out in its parent's rectangle (or the canvas's).
// The anchors are fractions of the parent rectangle; with both anchors equal the size is
// sizeDelta, otherwise the anchored span plus sizeDelta. The pivot is the fraction of the
// own rectangle at which the object's transform sits. The local position is the object
// transform's local position (parent space, origin at the parent's pivot); the anchored
// position is the same point measured from the anchor reference point.
#include <algorithm>
#include <array>

#include "platform/engine/scene/Component.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class Canvas;

struct UIRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // x, y: the lower left corner
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // The upright rectangle that holds all four corners (a turned rectangle's screen extent).
    static UIRect Around(const std::array<Vector2, 4>& corners) {
        Vector2 lo = corners[0], hi = corners[0];
        for (const Vector2& p : corners) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    Vector3 localPosition() const;
    void setLocalPosition(Vector3 p);
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 p);

    // The own rectangle in the object's local space (the pivot at the origin).
    UIRect rect() const;
    Vector2 size() const { UIRect r = rect(); return {r.width, r.height}; }

    // The canvas this rectangle belongs to: the nearest one on the object or an ancestor.
    Canvas* canvas() const;
    // Corners in screen pixels, lower left first, anticlockwise; all at the screen centre
    // when there is no canvas.
    std::array<Vector2, 4> ScreenCorners() const;
    Vector2 ScreenCenter() const;
    bool ContainsScreenPoint(Vector2 screen) const;

    // The point the anchored position is measured from, in the parent's local space, were
    // the screen that many pixels (the layout of the ancestors as it stands).
    Vector2 anchorReferenceOn(Vector2 screen) const;

    bool InspectField(std::string_view field, std::string& out) const override;

private:
    UIRect rectOn(Vector2 screen) const;
    // The rectangle the anchors refer to, in the parent's local space.
    UIRect parentRectOn(Vector2 screen) const;
};

} // namespace engine
