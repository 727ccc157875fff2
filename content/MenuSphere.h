#pragma once
// The menu's turning sphere: a still copy of each level's sphere (its solved look, no
// pieces to hold, nothing that plays), large and dimmed behind the menu column, and the
// component that shows the chosen level's and turns it. Build it while the scene loads,
// after the spheres and the menu.
#include "content/SphereBuilder.h"

class UIMainMenu;
class UIMenuSphere;
class SphereSwitcher;

namespace content {

struct MenuSphereValues {
    // A slow turn: a whole one in about half a minute.
    static constexpr float DegreesPerSecond = 12.0f;
    // Eight steps a second read as a turn this slow, and cost the resting menu eight
    // frames a second instead of every one.
    static constexpr float FramesPerSecond = 8.0f;
    // Off for reduced motion: the sphere then stands still and the menu draws nothing.
    static constexpr bool Turning = true;
    static constexpr float TiltDegrees = 20.0f;
    // Of the played sphere's size: larger than the menu column, so it shows round it.
    static constexpr float Scale = 1.25f;
    // Of the sides' own light: dim enough that the texts over it stay the brightest things.
    static constexpr float Brightness = 0.4f;
};

UIMenuSphere* BuildMenuSphere(const BuiltSpheres& spheres, UIMainMenu& menu, SphereSwitcher& switcher);

} // namespace content
