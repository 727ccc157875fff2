#pragma once
// The menu's turning sphere: a still copy of each level's sphere (its solved look, no
// pieces to hold, nothing that plays), large and dimmed behind the menu column, and the
// component that shows the chosen level's and turns it. Build it while the scene loads,
// after the spheres and the menu.
#include "content/SphereBuilder.h"

class UIMainMenu;
class UIMenuSphere;
class SphereSwitcher;
namespace engine {
class GameObject;
}

namespace content {

struct MenuSphereValues {
    // A slow turn: a whole one in a minute and a half.
    static constexpr float DegreesPerSecond = 4.0f;
    // Steps of two degrees still read as a turn this slow. Each redraws the sphere where no
    // card covers it (a few milliseconds of a software renderer's time at a phone's size),
    // so two a second keep the resting menu under a twentieth of a core; they fall on the
    // glows' steps.
    static constexpr float FramesPerSecond = 2.0f;
    // Off, the sphere stands still and the resting menu draws nothing; it also stands still
    // while motion is reduced.
    static constexpr bool Turning = true;
    static constexpr float TiltDegrees = 20.0f;
    // Of the played sphere's size: about the menu column's width, so it shows round the entries.
    static constexpr float Scale = 1.35f;
    // On a screen wider than tall: about the column's width there too, clear of the title.
    static constexpr float WideScale = 0.8f;
    // Of the sides' own light: dim enough that the texts over it stay the brightest things.
    static constexpr float Brightness = 0.35f;
};

// The copy of one level's sphere, made with the scene or when the level is first to show
// (before the sphere's first frame, so it copies the sphere as it was made).
engine::GameObject* AddMenuSphereCopy(UIMenuSphere& turner, const BuiltSphere& built, int level);

UIMenuSphere* BuildMenuSphere(const BuiltSpheres& spheres, UIMainMenu& menu, SphereSwitcher& switcher);

} // namespace content
