/*
 * Draws a weighted random action and fills in its numbers from the current screen size, the
 * visible controls and the sphere's place. Next picks the kind and hands taps on controls, drags
 * and resizes to helpers. All draws come from one seeded source, so adding, dropping or reordering
 * a draw changes what a given seed plays from there on. Nothing is performed here; the caller does
 * that before it asks again.
 */
#include "tests/support/RandomPlayer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/engine/input/Input.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Selectable.h"

namespace testing_support {

using Kind = RandomAction::Kind;

RandomAction RandomPlayer::Next(const engine::Scene& scene, int sphereX, int sphereY) {
    // The screen may have turned since.
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
    // The bounds below add up in thousandths: 380 for taps on controls, 100 double taps, 40 taps
    // anywhere, 140 drags, 70 Escape, 35 win, 25 focus, 6 restart, 14 resize, and the remaining
    // 190 wait. Widening one range shifts or shrinks those after it.
    const int roll = choice_.Between(0, 999);
    RandomAction a;
    if (roll < 380) return tapSomething(scene, Kind::Tap);
    if (roll < 480) return tapSomething(scene, Kind::DoubleTap);
    if (roll < 520) {  // anywhere: backdrops, gaps between buttons, the sphere
        a.kind = Kind::Tap;
        a.x = choice_.Between(0, width_ - 1);
        a.y = choice_.Between(0, height_ - 1);
        return a;
    }
    if (roll < 660) return drag(sphereX, sphereY);
    if (roll < 730) { a.kind = Kind::Escape; return a; }
    if (roll < 765) { a.kind = Kind::Win; return a; }
    if (roll < 790) { a.kind = Kind::Focus; a.amount = choice_.Between(0, 30); return a; }
    if (roll < 796) { a.kind = Kind::Restart; return a; }
    if (roll < 810) return resize();
    a.kind = Kind::Wait;
    // Mostly short (inside an opening or closing), sometimes long enough for a start
    // animation or a win sequence to run out.
    a.amount = choice_.Percent(75) ? choice_.Between(1, 30) : choice_.Between(30, 400);
    return a;
}

RandomAction RandomPlayer::tapSomething(const engine::Scene& scene, Kind kind) {
    struct Spot { float x0, y0, x1, y1; };
    std::vector<Spot> spots;
    for (engine::Selectable* s : scene.FindObjectsOfType<engine::Selectable>()) {
        auto* rect = s->gameObject().GetComponent<engine::RectTransform>();
        // Controls faded out by their canvas groups are left out, as a player would not see them.
        // Whether another control covers this one is not checked.
        if (!rect || engine::CanvasGroup::EffectiveAlpha(s->gameObject()) < 0.01f) continue;
        const auto c = rect->ScreenCorners();
        // Corners 0 and 2 are opposite, and min and max order them whichever way they run. The
        // result is clipped to the screen: on a width of 720, 700 to 800 becomes 700 to 719, while
        // 800 to 900 ends up with x1 below x0 and is dropped below.
        Spot spot{std::max(0.0f, std::min(c[0].x, c[2].x)), std::max(0.0f, std::min(c[0].y, c[2].y)),
                  std::min(static_cast<float>(width_ - 1), std::max(c[0].x, c[2].x)),
                  std::min(static_cast<float>(height_ - 1), std::max(c[0].y, c[2].y))};
        if (spot.x1 > spot.x0 && spot.y1 > spot.y0) spots.push_back(spot);
    }
    RandomAction a;
    a.kind = kind;
    if (kind == Kind::DoubleTap) a.amount = choice_.Between(10, 300);
    // With no control in sight the middle of the screen is tapped, so the caller still gets an
    // action.
    if (spots.empty()) {
        a.x = width_ / 2;
        a.y = height_ / 2;
        return a;
    }
    const Spot& s = spots[static_cast<size_t>(choice_.Between(0, static_cast<int>(spots.size()) - 1))];
    // Somewhere on the control, kept off its very edge.
    const auto at = [&](float lo, float hi) {
        // A fifth is kept free at both ends: between 100 and 200 the result lies in 120 to 180,
        // and a draw of 50 gives 150.
        const float margin = (hi - lo) * 0.2f;
        return static_cast<int>(std::lround(lo + margin + (hi - lo - 2 * margin) * static_cast<float>(choice_.Between(0, 100)) / 100.0f));
    };
    a.x = at(s.x0, s.x1);
    a.y = at(s.y0, s.y1);
    return a;
}

RandomAction RandomPlayer::resize() {
    // Phones of both orientations, an address bar taking some height, squat windows.
    static constexpr int Sizes[][2] = {{720, 1280}, {432, 960}, {360, 640}, {1170, 2280}, {720, 1000},
                                       {1280, 720}, {2532, 1170}, {1280, 560}, {640, 360}};
    RandomAction a;
    a.kind = Kind::Resize;
    // Turning swaps the current sides, so 720 x 1280 becomes 1280 x 720.
    if (choice_.Percent(50)) {  // turned
        a.x = height_;
        a.y = width_;
    } else {
        const auto& s = Sizes[choice_.Between(0, static_cast<int>(std::size(Sizes)) - 1)];
        a.x = s[0];
        a.y = s[1];
    }
    return a;
}

RandomAction RandomPlayer::drag(int cx, int cy) {
    // Scaled by the shorter side: 720 x 1280 gives a reach of 216, so a drag on the sphere starts
    // up to 151 pixels from its centre along each axis and is 43 to 259 long.
    const float reach = std::min(width_, height_) * 0.3f;
    RandomAction a;
    a.kind = Kind::Drag;
    if (choice_.Percent(65)) {  // on the sphere
        a.x = cx + choice_.Between(-static_cast<int>(reach * 0.7f), static_cast<int>(reach * 0.7f));
        a.y = cy + choice_.Between(-static_cast<int>(reach * 0.7f), static_cast<int>(reach * 0.7f));
    } else {  // beside it: the camera's
        // The left or right eighth of the width, in the middle half of the height.
        a.x = choice_.Percent(50) ? choice_.Between(0, width_ / 8) : choice_.Between(width_ * 7 / 8, width_ - 1);
        a.y = choice_.Between(height_ / 4, height_ * 3 / 4);
    }
    const int length = static_cast<int>(reach * (choice_.Between(20, 120) / 100.0f));
    const double angle = choice_.Between(0, 359) * 3.14159265358979 / 180.0;
    a.x2 = std::clamp(a.x + static_cast<int>(length * std::cos(angle)), 0, width_ - 1);
    a.y2 = std::clamp(a.y + static_cast<int>(length * std::sin(angle)), 0, height_ - 1);
    // The start is clamped after the end was worked out from it. Both ends must lie on the screen,
    // even when the sphere's centre is near its edge or beyond.
    a.x = std::clamp(a.x, 0, width_ - 1);
    a.y = std::clamp(a.y, 0, height_ - 1);
    a.amount = choice_.Between(3, 40);
    return a;
}

} // namespace testing_support
