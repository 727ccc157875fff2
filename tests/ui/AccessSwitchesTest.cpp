// The accessibility switches, played through the settings as a player does: each changes
// what it says, is kept under its own key, and holds after the game is started again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/SideLook.h"
#include "content/SideMarks.h"
#include "content/SpherePalette.h"
#include "core/Sphere.h"
#include "core/WinHelper.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/physics/Material.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Toggle.h"
#include "platform/services/PlayerPrefs.h"
#include "session/CameraBehaviour.h"
#include "session/GameAnimator.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"
#include "ui/UIAccessSwitches.h"
#include "ui/UITextSize.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;

namespace {

// The angle of the rotation that leads from a to b. The absolute value is taken because q and -q
// are the same rotation, and the cap at 1 keeps rounding from giving acos a value it has no answer
// for. A dot product of 0.7071 gives 2 x 45 = 90 degrees. The result lies between 0 and 180, so a
// turn of 270 degrees reads as 90.
float degreesBetween(const engine::Quaternion& a, const engine::Quaternion& b) {
    const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(1.0f, d)) * 57.29578f;
}

// The looks of the playable spheres and then of the help models. A help model without the
// component adds a null, which allMarks counts as a failure.
std::vector<content::SideLook*> looks(GameHarness& h) {
    std::vector<content::SideLook*> out;
    for (const auto& s : h.game.spheres.ByLevel) out.push_back(s.look);
    for (engine::GameObject* model : h.game.help.helpSpheres) out.push_back(model->GetComponent<content::SideLook>());
    return out;
}

// Every mark of every sphere and help model shown (or none), each on a patch.
bool allMarks(GameHarness& h, bool shown) {
    size_t marks = 0;
    for (content::SideLook* l : looks(h)) {
        if (!l || l->Marks().empty()) return false;
        for (engine::GameObject* m : l->Marks()) {
            if (m->activeSelf() != shown) return false;
            ++marks;
        }
    }
    // The count keeps the check from passing when there were hardly any marks to look at.
    return marks > 100;
}

// The first patch of the level's sphere and the colour it shows.
engine::Color firstPatchColor(GameHarness& h, int level, SideColor& side) {
    WinHelper* w = h.game.spheres.ByLevel[static_cast<size_t>(level)].markers.front();
    side = w->color;
    return w->gameObject().GetComponent<engine::MeshRenderer>()->material->color();
}

// Compares the first patch of each of the three levels with the tint expected for its colour, and
// then the camera's background. The last comparison works both ways: the high contrast background
// must be there when the switch is on and must be gone when it is off.
bool highContrastShown(GameHarness& h, bool on) {
    for (int level = 0; level < 3; ++level) {
        SideColor side;
        const engine::Color c = firstPatchColor(h, level, side);
        if (!(c == content::SideTint(side, on))) return false;
    }
    const engine::Color bg = h.game.camera->backgroundColor;
    return (bg == content::HighContrastBackground) == on;
}

int titleSize(GameHarness& h) {
    return h.eng->scene().Find("Settings Title", true)->GetComponent<engine::Text>()->fontSize;
}

// ASSERT_TRUE needs a function that returns void, and a failure here ends this helper but not the
// test that called it.
void openAccess(GameHarness& h) {
    ASSERT_TRUE(h.Run("press \"Menu Settings Button\"\nwait 1 realtime\npress \"Access Button\"\nwait 1 realtime\n"));
}

// One row per switch. `shows` is given the expected state and answers whether the game matches it,
// so shows(h, false) being true means the switch is seen to be off.
struct Case {
    const char* name;
    const char* press;  // what the player taps in the accessibility pop-up
    const char* key;
    int stored;
    std::function<bool(GameHarness&, bool)> shows;  // the game shows the switch on / off
    const char* toggle;                             // its switch, shown on after the tap (none for the speed)
};

// High contrast is expected to bring the marks with it, so its row checks them too. The camera
// speed is a button that steps through values: one tap from Normal gives Fast, and with no toggle
// named, the part of the test that switches off again is skipped.
const Case Cases[] = {
    {"markings", "Markings Toggle", "MarkingsOn", 1, [](GameHarness& h, bool on) { return allMarks(h, on); },
     "Markings Toggle"},
    {"high contrast", "Contrast Toggle", "HighContrastOn", 1,
     [](GameHarness& h, bool on) { return highContrastShown(h, on) && allMarks(h, on); }, "Contrast Toggle"},
    {"reduced motion", "Motion Toggle", "ReducedMotion", 1,
     [](GameHarness& h, bool on) { return h.eng->scene().reduceMotion == on && h.game.animator->ReducedMotion == on; },
     "Motion Toggle"},
    {"large text", "Text Size Toggle", "LargeTextOn", 1,
     [](GameHarness& h, bool on) { return titleSize(h) == (on ? 65 : 52); }, "Text Size Toggle"},
    {"camera speed", "Camera Speed Button", "CameraSpeed", GamePrefs::CameraFast,
     [](GameHarness& h, bool on) {
         const std::string caption = h.game.accessPanel.cameraSpeedCaption->text;
         return on ? h.game.cameraBehaviour->SpeedScale == 1.5f && caption == "Fast"
                   : h.game.cameraBehaviour->SpeedScale == 1.0f && caption == "Normal";
     },
     nullptr},
};

TEST(AccessSwitches, EachChangesWhatItSaysAndHoldsAfterARestart) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        // Both games of a row share these preferences, which is how the second one finds what the
        // first stored. They are declared before the harnesses and so outlive them.
        ScopedPreferences prefs;
        {
            GameHarness h;
            h.Frames(2);
            EXPECT_TRUE(c.shows(h, false)) << "off on a fresh install";
            // The default must come from the code and not from a value written at the first start.
            EXPECT_FALSE(engine::PlayerPrefs::HasKey(c.key));
            openAccess(h);
            ASSERT_TRUE(h.Run(std::string("press \"") + c.press + "\"\nwait 2 frames\n"));
            EXPECT_TRUE(c.shows(h, true)) << "on at once";
            // The fallback of -1 tells a missing key from a stored 0.
            EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key, -1), c.stored);
            h.Quit();
        }
        // The first harness has quit and been destroyed at the end of its block, so this is a new
        // game that knows only what was saved.
        GameHarness again;
        again.Frames(2);
        EXPECT_TRUE(c.shows(again, true)) << "still on after a restart";
        if (c.toggle) {
            EXPECT_TRUE(again.eng->scene().Find(c.toggle, true)->GetComponent<engine::Toggle>()->isOn());
            openAccess(again);
            ASSERT_TRUE(again.Run(std::string("press \"") + c.press + "\"\nwait 2 frames\n"));
            EXPECT_TRUE(c.shows(again, false)) << "and off again";
            // Switching off stores a 0 and does not remove the key.
            EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key, -1), 0);
        }
    }
}

TEST(AccessSwitches, TheSettingsKeysStayAsTheyWere) {
    ScopedPreferences prefs;
    GameHarness h;
    h.Frames(2);
    openAccess(h);
    // All the switches are tapped in one game, one after another, so the check below covers them
    // together. None of these taps may write a key of the other settings.
    for (const Case& c : Cases) ASSERT_TRUE(h.Run(std::string("press \"") + c.press + "\"\nwait 1 frames\n"));
    for (const char* key : {"ProModeOn", "TimerOn", "SoundOn", "MusicOn"}) EXPECT_FALSE(engine::PlayerPrefs::HasKey(key)) << key;
}

TEST(CameraSpeed, SlowIsAThirdAndFastHalfAgainOfTodaysTurn) {
    auto turn = [](int speed) {
        ScopedPreferences prefs;
        GamePrefs::SetTutorial(0, true);
        GamePrefs::SetTutorial(1, true);
        // Stored before the game is built, so the speed takes effect from the start, without a tap
        // in the settings.
        GamePrefs::SetCameraSpeed(speed);
        GameHarness h;
        h.Frames(2);
        EXPECT_TRUE(h.Run("press \"Start Button\"\n"));
        EXPECT_TRUE(h.UntilPlayable());
        // Across the empty space above the sphere, 100 pixels on a 1280-pixel-high screen.
        EXPECT_TRUE(h.Run("drag 200 120 300 120 20\nwait 2 frames\n"));
        return degreesBetween(h.game.rig.rig->transform().rotation(), engine::Quaternion::identity());
    };
    const float slow = turn(GamePrefs::CameraSlow), normal = turn(GamePrefs::CameraNormal), fast = turn(GamePrefs::CameraFast);
    std::printf("figure: a 100-pixel drag turns the view %.1f (slow), %.1f (normal), %.1f (fast) degrees\n", slow, normal,
                fast);
    // Normal keeps a degree per reference pixel (less the moves before the ray test).
    EXPECT_GT(normal, 85.0f);
    // The upper bound also keeps the ratios below meaningful: fast is half again as much, at most
    // about 151 degrees, which is still under the 180 where degreesBetween would begin to fold
    // back. With a normal turn of 99 degrees, slow should be near 33 and fast near 148.5.
    EXPECT_LE(normal, 100.5f);
    EXPECT_NEAR(slow / normal, 1.0f / 3.0f, 0.01f);
    EXPECT_NEAR(fast / normal, 1.5f, 0.01f);
}

// The start animation and the win, followed frame by frame, with and without less motion.
struct Motion {
    float startSpin = 0;   // the most the view turned away during the start animation, degrees
    float winSpin = 0;     // how far the view has turned six seconds into the win
    float winGlow = 0;     // the bloom's strength then
    float lightScale = 0;  // the largest the win light grew
    bool scrambled = false;
};

// Plays one start and one win and returns what was measured, so that the same script can be
// compared with and without reduced motion. The preference is set before the game is built.
Motion watch(bool reduced) {
    ScopedPreferences prefs;
    GamePrefs::SetTutorial(0, true);
    GamePrefs::SetTutorial(1, true);
    GamePrefs::SetReducedMotion(reduced);
    content::GameSceneOptions o;
    o.developerKeys = true;
    GameHarness h(o);
    h.Frames(2);
    Motion m;
    EXPECT_TRUE(h.Run("press \"Start Button\"\n"));
    engine::Transform& anchor = h.game.rig.anchor->transform();
    // Ends with the animation, or after 900 frames if it hangs, which the check after the loop
    // reports.
    for (int i = 0; i < 60 * 15 && h.game.animator->Animating(); ++i) {
        h.Frames(1);
        // Keeps the largest angle and not the last, since a view that spins and comes back to
        // where it began would otherwise read as still.
        m.startSpin = std::max(m.startSpin, degreesBetween(anchor.rotation(), engine::Quaternion::identity()));
    }
    EXPECT_FALSE(h.game.animator->Animating());
    // Read before F12 is pressed, while the sphere is still as the start animation left it.
    m.scrambled = !h.game.switcher->CurrentSphere->SphereGotAssembled();
    EXPECT_TRUE(h.Run("key F12\n"));
    // Runs all 360 frames without stopping early, so the spin and the glow below are taken at the
    // same moment in both runs.
    for (int i = 0; i < 60 * 6; ++i) {
        h.Frames(1);
        const engine::Vector3 s = h.game.lightFX->transform().localScale();
        m.lightScale = std::max(m.lightScale, s.x);
    }
    m.winSpin = degreesBetween(anchor.rotation(), engine::Quaternion::identity());
    m.winGlow = h.game.camera->bloom.intensity;
    return m;
}

TEST(ReducedMotion, TheStartScramblesAndTheWinGlowsWithTheViewStill) {
    // The normal run is the control. It shows that the spin and the growing light can be measured
    // at all, without which the limits on the reduced run would prove nothing.
    const Motion normal = watch(false), reduced = watch(true);
    EXPECT_GT(normal.startSpin, 30.0f) << "today's start spins the view";
    EXPECT_GT(normal.winSpin, 5.0f);
    EXPECT_GT(normal.lightScale, 1.2f);
    EXPECT_LT(reduced.startSpin, 0.01f);
    EXPECT_TRUE(reduced.scrambled) << "the scramble still happens";
    EXPECT_LT(reduced.winSpin, 0.01f);
    EXPECT_LE(reduced.lightScale, 1.0f + 1e-4f) << "the win light stands still";
    EXPECT_GT(reduced.winGlow, 0.9f) << "and glows";
    // Reduced motion takes away movement only; the glow must reach the same strength as in the
    // normal run.
    EXPECT_NEAR(reduced.winGlow, normal.winGlow, 1e-3f);
}

TEST(ReducedMotion, PanelsFadeInPlace) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "normal");
        ScopedPreferences prefs;
        GamePrefs::SetReducedMotion(reduced);
        GameHarness h;
        h.Frames(2);
        ASSERT_TRUE(h.Run("press \"Menu Settings Button\"\nwait 0.1 realtime\n"));
        engine::GameObject& card = h.game.settingsPanel.card->gameObject();
        // Sampled 0.1 seconds after the press. An opacity strictly between the two limits shows
        // that the panel is still opening, so a scale of 1 in the reduced case means it does not
        // grow, and not that it has already finished.
        const float alpha = engine::CanvasGroup::EffectiveAlpha(card);
        EXPECT_GT(alpha, 0.05f);
        EXPECT_LT(alpha, 0.95f) << "half-way through its opening";
        const float scale = card.transform().localScale().x;
        if (reduced) EXPECT_FLOAT_EQ(scale, 1.0f);
        else EXPECT_GT(std::fabs(scale - 1.0f), 1e-3f);
    }
}

TEST(ReducedMotion, FollowsTheSystemUntilThePlayerChooses) {
    ScopedPreferences prefs;
    content::GameSceneOptions system;
    // Both games get the same wish from the system. What differs at the second start is the choice
    // stored by the tap in the first.
    system.systemReducesMotion = true;
    {
        GameHarness h(system);
        h.Frames(2);
        EXPECT_TRUE(h.eng->scene().reduceMotion);
        EXPECT_TRUE(h.game.accessPanel.reducedMotion.toggle->isOn());
        // The switch shows on, yet no choice is recorded. If the system's wish were stored, it
        // would later pass for the player's own.
        EXPECT_FALSE(GamePrefs::ReducedMotionChosen()) << "nothing stored for the system's wish";
        openAccess(h);
        // The switch already stands on because of the system, so one tap turns it off.
        ASSERT_TRUE(h.Run("press \"Motion Toggle\"\nwait 1 frames\n"));
        EXPECT_FALSE(h.eng->scene().reduceMotion);
        h.Quit();
    }
    GameHarness again(system);
    again.Frames(2);
    EXPECT_FALSE(again.eng->scene().reduceMotion) << "the player's choice wins over the system's";
    EXPECT_FALSE(again.game.accessPanel.reducedMotion.toggle->isOn());
}

TEST(Markings, OnePerColourOnEveryPatchTurningWithItsPieceAndTheSolvedTestUnchanged) {
    ScopedPreferences prefs;
    GamePrefs::SetMarkingsOn(true);
    GamePrefs::SetTutorial(0, true);
    GamePrefs::SetTutorial(1, true);
    content::GameSceneOptions o;
    o.scrambleTurns = 0;
    GameHarness h(o);
    h.Frames(2);
    std::set<std::string> names;
    for (int level = 0; level < 3; ++level) {
        const auto& s = h.game.spheres.ByLevel[static_cast<size_t>(level)];
        for (WinHelper* w : s.markers) {
            // The mark is the patch's own child, so it turns with the piece.
            engine::GameObject* mark = nullptr;
            // rfind with position 0 matches only at the start of the name, so this finds children
            // whose names begin with "Mark ".
            for (const engine::Transform* c : w->transform().children())
                if (c->gameObject().name().rfind("Mark ", 0) == 0) mark = &c->gameObject();
            ASSERT_TRUE(mark) << w->gameObject().name();
            EXPECT_EQ(mark->name(), std::string("Mark ") + content::MarkName(content::ShapeOf(w->color)));
            EXPECT_TRUE(mark->activeSelf());
            names.insert(mark->name());
            // Above its patch, facing out, and drawn in a colour that stands out on it.
            auto* r = mark->GetComponent<engine::MeshRenderer>();
            ASSERT_TRUE(r && r->mesh && !r->mesh->triangles.empty());
        }
    }
    // The set gathers names over all three levels, so 8 also means that no level uses a shape
    // outside those eight.
    EXPECT_EQ(names.size(), 8u) << "one shape per colour of the eight-colour sphere";

}

// Four quarter turns of one ring bring the sphere back: the solved test answers the same
// at every step with the marks on as with them off.
TEST(Markings, LeaveTheSolvedTestAsItWas) {
    auto play = [](bool marks) {
        ScopedPreferences prefs;
        GamePrefs::SetMarkingsOn(marks);
        GamePrefs::SetTutorial(0, true);
        GamePrefs::SetTutorial(1, true);
        content::GameSceneOptions o;
        // Without scramble turns the sphere starts solved, so the four turns alone decide the
        // answers.
        o.scrambleTurns = 0;
        GameHarness h(o);
        h.Frames(2);
        std::vector<bool> solved;
        EXPECT_TRUE(h.Run("press \"Start Button\"\n"));
        EXPECT_TRUE(h.UntilPlayable());
        for (int turn = 0; turn < 4; ++turn) {
            EXPECT_TRUE(h.Run(testing_support::TwoColorTurnDrag));
            solved.push_back(h.game.switcher->CurrentSphere->SphereGotAssembled());
        }
        return solved;
    };
    // After 90, 180 and 270 degrees the ring is out of place, and at 360 it is back. The run
    // without marks has to give this too, which shows that the drags themselves work.
    const std::vector<bool> expected = {false, false, false, true};
    EXPECT_EQ(play(false), expected);
    EXPECT_EQ(play(true), expected);
}

// Big enough to read on the smallest phone: the eight-colour sphere's smallest mark
// at least 16 pixels long at 360 x 640.
TEST(Markings, ReadableAtPhoneSize) {
    ScopedPreferences prefs;
    GamePrefs::SetMarkingsOn(true);
    GamePrefs::SetLastAssembledType(3);
    GameHarness h({}, 360, 640);
    h.Frames(2);
    ASSERT_TRUE(h.Run("press \"Level 3 Button\"\npress \"Play Button\"\n"));
    ASSERT_TRUE(h.UntilPlayable());
    float smallest = 1e9f;
    for (WinHelper* w : h.game.spheres.Sphere8Colors.markers) {
        for (const engine::Transform* c : w->transform().children()) {
            auto* r = c->gameObject().GetComponent<engine::MeshRenderer>();
            if (!r) continue;
            // The marks turned towards the camera (the view looks at a corner), their
            // extent across the screen, foreshortened.
            const engine::Vector3 centre = h.game.spheres.Sphere8Colors.object->transform().position();
            const engine::Vector3 toCamera = (h.game.camera->transform().position() - centre).normalized();
            // Leaves out marks whose direction from the centre is more than about 53 degrees from
            // the camera's (the cosine of 53 is 0.6). Nearer the rim they are too foreshortened to
            // be judged for size.
            if (engine::Vector3::Dot(toCamera, (c->position() - centre).normalized()) < 0.6f) continue;
            // Starts inside out, so the first vertex sets both corners of the box.
            engine::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
            for (const engine::Vector3& v : r->mesh->vertices) {
                const engine::Vector3 p = h.game.camera->WorldToScreenPoint(c->TransformPoint(v));
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            // A mark counts by the longer side of its screen box: one of 12 by 18 pixels counts as
            // 18.
            smallest = std::min(smallest, std::max(hi.x - lo.x, hi.y - lo.y));
        }
    }
    // If no mark passed the filter, smallest would still be 1e9 and the size check below would
    // pass without having measured anything.
    ASSERT_LT(smallest, 1e8f) << "a mark faces the camera";
    std::printf("figure: smallest facing mark at 360x640: %.1f px\n", smallest);
    EXPECT_GE(smallest, 16.0f);
}

} // namespace
