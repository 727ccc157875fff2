/*
 * Works out the size and place of interface rectangles. Size comes from recursion up the parents
 * until a canvas supplies the screen's rectangle; place comes from the object's transform, carried
 * up to the canvas and scaled to pixels. The functions ending in On take the screen size as an
 * argument, so a layout can be computed for a screen other than the current one. Functions that
 * depend on place call followScreen before reading any position.
 */
#include "platform/engine/widgets/RectTransform.h"

#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/scene/InspectFormat.h"

namespace engine {
namespace {

// A canvas object's own rectangle: the screen, centred on its origin.
UIRect canvasRect(const Canvas& c, Vector2 screen) {
    Vector2 s = c.sizeOn(screen);
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

Vector2 screenNow() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

// Places read or set are on the screen as it is now.
void followScreen() {
    if (Engine::HasCurrent()) Engine::Current().FollowScreenSize();
}

// Positive when b points anticlockwise from a, zero when they are parallel; its size is the area
// of the parallelogram they span.
float cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

} // namespace

// A parent with neither a rectangle nor a canvas yields an empty rectangle at the origin, so the
// child's size is then sizeDelta alone.
UIRect RectTransform::parentRectOn(Vector2 screen) const {
    Transform* p = transform().parent();
    if (!p) return {};
    if (auto* pr = p->gameObject().GetComponent<RectTransform>()) return pr->rectOn(screen);
    if (auto* c = p->gameObject().GetComponent<Canvas>()) return canvasRect(*c, screen);
    return {};
}

UIRect RectTransform::rectOn(Vector2 screen) const {
    if (auto* c = gameObject().GetComponent<Canvas>()) return canvasRect(*c, screen);
    UIRect pr = parentRectOn(screen);
    // In a parent 800 wide, anchors 0 and 1 with a sizeDelta of -40 give a width of 760; with the
    // pivot at 0.5 the left edge is at -380. Equal anchors cancel the parent's share.
    float w = pr.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
    float h = pr.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

UIRect RectTransform::rect() const { return rectOn(screenNow()); }

// The pivot also picks the point within the anchored span. For a parent from -400 to 400 with
// anchors 0.25 and 0.75, the span is -200 to 200: pivot 0.5 gives 0, pivot 0 gives -200.
Vector2 RectTransform::anchorReferenceOn(Vector2 screen) const {
    UIRect pr = parentRectOn(screen);
    Vector2 lo{pr.x + pr.width * anchorMin.x, pr.y + pr.height * anchorMin.y};
    Vector2 hi{pr.x + pr.width * anchorMax.x, pr.y + pr.height * anchorMax.y};
    return {lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
}

Vector3 RectTransform::localPosition() const { return transform().localPosition(); }
void RectTransform::setLocalPosition(Vector3 p) { transform().setLocalPosition(p); }

Vector2 RectTransform::anchoredPosition() const {
    // Comes before both reads, so that the local position and the reference point belong to the
    // same screen.
    followScreen();
    Vector2 ref = anchorReferenceOn(screenNow());
    Vector3 lp = localPosition();
    return {lp.x - ref.x, lp.y - ref.y};
}

void RectTransform::setAnchoredPosition(Vector2 p) {
    // Must precede the read of the local position, since it follows the screen first. Moving by
    // the difference avoids working out the reference point again: from 10 to 25, a local x of
    // -190 becomes -175. Depth is kept.
    Vector2 now = anchoredPosition();
    Vector3 lp = localPosition();
    setLocalPosition({lp.x + (p.x - now.x), lp.y + (p.y - now.y), lp.z});
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(true); }

std::array<Vector2, 4> RectTransform::ScreenCorners() const {
    followScreen();
    UIRect r = rect();
    std::array<Vector3, 4> pts{Vector3{r.x, r.y, 0}, Vector3{r.x + r.width, r.y, 0},
                               Vector3{r.x + r.width, r.y + r.height, 0}, Vector3{r.x, r.y + r.height, 0}};
    Canvas* c = canvas();
    std::array<Vector2, 4> out{};
    if (!c) {
        Vector2 mid{static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f};
        out.fill(mid);
        return out;
    }
    // Up through the transforms to the canvas, whose own placement does not count.
    const Transform* canvasT = &c->transform();
    // Each step scales, rotates and then shifts the corners, taking them from t's space into its
    // parent's; another order would misplace turned or scaled rectangles. On the canvas object
    // itself the loop does nothing, and the corners are those of the screen.
    for (const Transform* t = &transform(); t && t != canvasT; t = t->parent())
        for (Vector3& p : pts) p = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), p);
    for (size_t i = 0; i < 4; ++i) out[i] = c->CanvasToScreen({pts[i].x, pts[i].y});
    return out;
}

// The midpoint of two opposite corners, which stays the centre however the rectangle is turned or
// scaled. It is not the pivot.
Vector2 RectTransform::ScreenCenter() const {
    auto c = ScreenCorners();
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

// Without a canvas all corners coincide, so the answer is false for every point.
bool RectTransform::ContainsScreenPoint(Vector2 p) const {
    auto c = ScreenCorners();
    // Inside a convex quad: on the same side of all four edges (either winding, edges inclusive).
    bool pos = false, neg = false;
    for (size_t i = 0; i < 4; ++i) {
        // For a square from (0,0) to (10,10), the point (5,5) gives 50 on all four edges. The
        // point (15,5) gives 50 on the first and -50 on the second, so it lies outside.
        float s = cross(c[(i + 1) % 4] - c[i], p - c[i]);
        if (s > 0.0f) pos = true;
        if (s < 0.0f) neg = true;
    }
    if (pos && neg) return false;
    // A rectangle squashed to nothing contains nothing.
    return std::fabs(cross(c[1] - c[0], c[3] - c[0])) > 0.0f;
}

bool RectTransform::InspectField(std::string_view field, std::string& out) const {
    if (field == "anchoredPosition") out = InspectFormat::Of(anchoredPosition());
    else if (field == "size") out = InspectFormat::Of(size());
    else if (field == "screenCenter") out = InspectFormat::Of(ScreenCenter());
    else if (field == "screenRect") {
        // The upright extent on the screen: lower left, then upper right, in pixels.
        const UIRect r = UIRect::Around(ScreenCorners());
        out = InspectFormat::Of(r.min()) + " " + InspectFormat::Of(r.max());
    }
    else return false;
    return true;
}

} // namespace engine
