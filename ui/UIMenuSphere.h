#pragma once
// The chosen level's sphere turning slowly behind the menu: only while the menu shows and
// no level is played, one copy per level, the chosen one shown. It turns in steps of a
// low frame rate and asks for a frame only at each step, so between them the menu rests.
#include <array>
#include <functional>

#include "core/Levels.h"
#include "platform/engine/scene/Component.h"

namespace engine {
class GameObject;
}
class UIMainMenu;

class UIMenuSphere : public engine::Component {
public:
    // By level index; a level without one shows nothing.
    std::array<engine::GameObject*, Levels::Size> Spheres{};
    UIMainMenu* Menu = nullptr;
    // Makes the copy of a level's sphere when it is first to show; without it a level
    // without one shows nothing.
    std::function<engine::GameObject*(int level)> MakeSphere;
    // True while a level's own sphere is out (its start, play, its win): the copy steps aside.
    std::function<bool()> LevelShown;
    float DegreesPerSecond = 10.0f;
    float FramesPerSecond = 8.0f;
    // Leaning towards the viewer, so the turn shows the top as well as the sides.
    float TiltDegrees = 20.0f;
    // Of the played sphere's size. On a screen wider than tall the view is framed by its
    // height, so the copy would fill the screen behind the column: it takes WideScale there.
    float Scale = 1.0f;
    float WideScale = 1.0f;
    // Off, the sphere stands still where it is and asks for no frames; it also stands
    // still while the scene reduces motion (the player's switch or the system's wish).
    bool Turning = true;

    void LateUpdate() override;
    engine::FrameRequest FrameWanted() const override;
    bool InspectField(std::string_view field, std::string& out) const override;

    // The level whose sphere shows, -1 for none.
    int ShownLevel() const { return shown_; }
    // Degrees turned, in whole steps of the frame rate.
    float Angle() const { return angle_; }

private:
    int wanted() const;
    bool turns() const;
    void show(int level);

    int shown_ = -1;
    float angle_ = 0.0f;
};
