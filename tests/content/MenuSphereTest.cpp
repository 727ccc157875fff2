// The menu's turning sphere: the chosen level's own, turning in a few steps a second that
// the game asks frames for (none between), changing with the choice and gone in a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "content/MenuSphere.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/scene/FrameRequest.h"
#include "platform/engine/scene/GameObject.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"
#include "ui/UIAccessSwitches.h"
#include "ui/UIMainMenu.h"
#include "ui/UIMenuSphere.h"

using engine::FrameRequest;
using testing_support::GameHarness;
using testing_support::ScopedPreferences;

namespace {

void wonFirstTwo() {
    for (int i = 0; i < 2; ++i) {
        GamePrefs::SetTutorial(i, true);
        GamePrefs::SetRegular(i, true);
    }
    GamePrefs::SetLastAssembledType(2);
}

std::set<const engine::Mesh*> meshesOf(const engine::GameObject& o) {
    std::set<const engine::Mesh*> meshes;
    for (auto* r : o.GetComponentsInChildren<engine::MeshRenderer>(true)) meshes.insert(r->mesh.get());
    return meshes;
}

// The copies that are out, by level index.
std::string shownCopies(GameHarness& h) {
    std::string out;
    for (size_t i = 0; i < h.game.menuSphere->Spheres.size(); ++i)
        if (engine::GameObject* s = h.game.menuSphere->Spheres[i]; s && s->activeInHierarchy()) out += std::to_string(i);
    return out;
}

// Frames only where the game asks for them, for `seconds` of the backend's clock.
int framesByRequest(GameHarness& h, double seconds, int& turns) {
    int frames = 0;
    float angle = h.game.menuSphere->Angle();
    const double start = h.backend.Now();
    while (h.backend.Now() - start < seconds && frames < 200) {
        const FrameRequest r = h.eng->FrameWanted();
        EXPECT_EQ(static_cast<int>(r.kind), static_cast<int>(FrameRequest::Kind::At)) << "after " << frames << " frames";
        if (r.kind != FrameRequest::Kind::At) break;
        h.backend.AdvanceClock(std::max(0.0, r.at - h.backend.Now()));
        h.eng->Frame();
        h.backend.Step();
        ++frames;
        if (h.game.menuSphere->Angle() != angle) ++turns;
        angle = h.game.menuSphere->Angle();
    }
    return frames;
}

TEST(MenuSphere, IsTheChosenLevelsAndFollowsTheChoice) {
    ScopedPreferences prefs;
    wonFirstTwo();
    GameHarness h;
    h.Seconds(3.0f);
    UIMenuSphere* turner = h.game.menuSphere;
    ASSERT_NE(turner, nullptr);
    const int chosen = h.game.menu.menu->SelectedLevel();
    EXPECT_EQ(turner->ShownLevel(), chosen);
    EXPECT_EQ(shownCopies(h), std::to_string(chosen));
    // Every copy is drawn with its own level's meshes, and none with another's.
    for (size_t i = 0; i < Levels::Size; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(turner->Spheres[i], nullptr);
        const auto own = meshesOf(*h.game.spheres.ByLevel[i].object);
        const auto copy = meshesOf(*turner->Spheres[i]);
        EXPECT_FALSE(copy.empty());
        EXPECT_TRUE(std::includes(own.begin(), own.end(), copy.begin(), copy.end()));
    }

    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(h.Run("press \"Level " + std::to_string(level + 1) + " Button\"\nwait 0.2 realtime\n"));
        EXPECT_EQ(h.game.menu.menu->SelectedLevel(), level);
        EXPECT_EQ(turner->ShownLevel(), level);
        EXPECT_EQ(shownCopies(h), std::to_string(level));
    }

    // In a level its own sphere is out and the copy steps aside; back in the menu it returns.
    ASSERT_TRUE(h.Run("press \"Play Button\"\n"));
    ASSERT_TRUE(h.UntilPlayable());
    EXPECT_EQ(turner->ShownLevel(), -1);
    EXPECT_EQ(shownCopies(h), "");
    ASSERT_TRUE(h.Run("press \"Pause Button\"\nwait 1 realtime\npress \"Menu Button\"\nwait 2 realtime\n"));
    EXPECT_EQ(turner->ShownLevel(), 2);
    EXPECT_EQ(shownCopies(h), "2");
}

// Run only by its requests, the resting menu draws a frame per step and the sphere turns
// at every one, as far as it would at 60 frames a second.
TEST(MenuSphere, TurnsInStepsOfItsFrameRateWithNoFramesBetween) {
    ScopedPreferences prefs;
    GameHarness h;
    h.Seconds(3.0f);
    const float before = h.game.menuSphere->Angle();
    int turns = 0;
    const int frames = framesByRequest(h, 2.0, turns);
    const float fps = content::MenuSphereValues::FramesPerSecond;
    EXPECT_GE(turns, static_cast<int>(2 * fps) - 1);
    // A rest longer than a third of a second takes one more frame on the way: a stall
    // counts as at most that much of the game's clock, which the steps keep to.
    const int perStep = static_cast<int>(std::ceil(1.0 / fps / h.eng->time().maximumDeltaTime - 1e-6));
    EXPECT_LE(frames, static_cast<int>(2 * fps) * perStep + 2) << "a frame or two for each step and none between";
    const float turned = h.game.menuSphere->Angle() - before;
    EXPECT_NEAR(turned, 2.0f * content::MenuSphereValues::DegreesPerSecond, 2.0f / fps * content::MenuSphereValues::DegreesPerSecond);
}

// Switched off, or with motion reduced by the player's switch or the system's wish, the
// sphere still shows, stands still and asks for nothing.
TEST(MenuSphere, StandsStillAndRestsWhenItsTurnIsOffOrMotionIsReduced) {
    struct Case {
        const char* name;
        bool turning, playerReduces, systemReduces;
    };
    for (const Case c : {Case{"its turn switched off", false, false, false}, Case{"the player's switch", true, true, false},
                         Case{"the system's wish", true, false, true}}) {
        SCOPED_TRACE(c.name);
        ScopedPreferences prefs;
        if (c.playerReduces) GamePrefs::SetReducedMotion(true);
        content::GameSceneOptions options;
        options.systemReducesMotion = c.systemReduces;
        GameHarness h(options);
        h.game.menuSphere->Turning = c.turning;
        h.Seconds(3.0f);
        EXPECT_EQ(h.game.menuSphere->ShownLevel(), 0);
        const float angle = h.game.menuSphere->Angle();
        EXPECT_EQ(static_cast<int>(h.eng->FrameWanted().kind), static_cast<int>(FrameRequest::Kind::None));
        h.Seconds(2.0f);
        EXPECT_EQ(h.game.menuSphere->Angle(), angle);
    }
    // The switch turned off again in the menu: the sphere turns on from where it stood.
    ScopedPreferences prefs;
    GamePrefs::SetReducedMotion(true);
    GameHarness h;
    h.Seconds(1.0f);
    h.game.access->ToggleReducedMotion(false);
    const float angle = h.game.menuSphere->Angle();
    h.Seconds(1.0f);
    EXPECT_NE(h.game.menuSphere->Angle(), angle);
}

} // namespace

namespace {

// A wide screen frames the view by its height, so the copy is made smaller there to stay
// about the column's width; turned back to a phone's shape it takes its own size again.
TEST(MenuSphere, TakesItsWideSizeOnlyOnAScreenWiderThanTall) {
    ScopedPreferences prefs;
    GameHarness h;
    h.Seconds(1.0f);
    UIMenuSphere* turner = h.game.menuSphere;
    ASSERT_GE(turner->ShownLevel(), 0);
    auto size = [&] { return turner->Spheres[static_cast<size_t>(turner->ShownLevel())]->transform().localScale().x; };
    EXPECT_FLOAT_EQ(size(), content::MenuSphereValues::Scale);
    ASSERT_TRUE(h.Run("screen 1280 720\nwait 0.2 realtime\n"));
    EXPECT_FLOAT_EQ(size(), content::MenuSphereValues::WideScale);
    ASSERT_TRUE(h.Run("screen 720 1280\nwait 0.2 realtime\n"));
    EXPECT_FLOAT_EQ(size(), content::MenuSphereValues::Scale);
}

} // namespace
